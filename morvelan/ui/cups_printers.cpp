#include "morvelan/ui/cups_printers.h"

#include <cups/cups.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace morvelan {
namespace {

// Gives up a wait as soon as its time-out has passed.
int GiveUp(http_t* /*http*/, void* /*data*/) {
    return 0;
}

// The print service as the environment names it now (libcups keeps the first answer per
// thread otherwise): its host and port, or its socket. Naming it sets the port too.
struct ServiceAddress {
    ServiceAddress() {
        cupsSetServer(nullptr);
        server = cupsServer();
        port = ippPort();
        name = server[0] == '/' ? server : server + ":" + std::to_string(port);
    }
    std::string server;
    int port = 0;
    std::string name;
};

// One connection to the print service, closed with the object. Every request goes through it
// (never through libcups' own default connection, whose waits are not ours to bound).
class Connection {
public:
    explicit Connection(int timeoutMs) : timeoutMs_(timeoutMs) {
        const ServiceAddress address;
        const std::string& server = address.server;
        local_ = server.empty() || server[0] == '/' || server == "localhost";
        name_ = address.name;
        http_ = httpConnect2(server.c_str(), address.port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
                             timeoutMs, nullptr);
        if (!http_) {
            // libcups closes its sockets before it returns, so errno no longer tells why.
            problem_ = "the print service cannot be reached (" + name_ + ")";
            return;
        }
        httpSetTimeout(http_, timeoutMs / 1000.0, GiveUp, nullptr);
    }
    ~Connection() {
        if (http_)
            httpClose(http_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    http_t* get() const { return http_; }
    const std::string& Problem() const { return problem_; }
    // True for the machine's own server (its socket, or the default "localhost").
    bool Local() const { return local_; }

    // True when the last request failed for want of an answer rather than by the server's word.
    static bool NoAnswer() {
        const ipp_status_t status = cupsLastError();
        return status == IPP_STATUS_ERROR_INTERNAL ||
               status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    }
    // Why the last request got no answer.
    std::string Silence() const {
        const char* text = cupsLastErrorString();
        std::string why = text ? text : "";
        if (httpError(http_) == ETIMEDOUT || why.empty() || why == std::strerror(0))
            why = "no answer within " + std::to_string((timeoutMs_ + 999) / 1000) + " s";
        return "the print service does not answer (" + name_ + ": " + why + ")";
    }
    // The request's answer, or (null) why there is none: the server's reason or its silence.
    ipp_t* Ask(ipp_t* request, const std::string& resource, const char* file,
               std::string& why) const {
        ipp_t* answer = file ? cupsDoFileRequest(http_, request, resource.c_str(), file)
                             : cupsDoRequest(http_, request, resource.c_str());
        if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
            return answer;
        ippDelete(answer);
        const char* text = cupsLastErrorString();
        why = NoAnswer() ? Silence() : (text && *text ? text : ippErrorString(cupsLastError()));
        return nullptr;
    }

private:
    int timeoutMs_;
    http_t* http_ = nullptr;
    std::string name_;
    std::string problem_;
    bool local_ = false;
};

std::string Option(const cups_dest_t& dest, const char* name) {
    const char* value = cupsGetOption(name, dest.num_options, dest.options);
    return value ? value : "";
}

// The queue's name as listed: an instance is written "queue/instance".
std::string ListedName(const cups_dest_t& dest) {
    std::string name = dest.name;
    if (dest.instance)
        name += std::string("/") + dest.instance;
    return name;
}

// A request about a queue, with its URI and the user.
ipp_t* QueueRequest(ipp_op_t op, const std::string& queue, std::string& resource) {
    resource = "/printers/" + queue;
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.c_str());
    ipp_t* request = ippNewRequest(op);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    return request;
}

class CupsPrinterSource final : public IPrinterSource {
public:
    explicit CupsPrinterSource(int timeoutMs) : timeoutMs_(timeoutMs) {}

    PrinterLookup Lookup() override {
        PrinterLookup out;
        const Connection c(timeoutMs_);
        if (!c.get()) {
            // No print service on this machine: no queues, and nothing to report.
            out.answered = c.Local();
            out.problem = c.Problem();
            return out;
        }
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(c.get(), &dests);
        if (count == 0 && Connection::NoAnswer()) {
            out.problem = c.Silence();
            cupsFreeDests(count, dests);
            return out;
        }
        out.answered = true;
        for (int i = 0; i < count; ++i) {
            const cups_dest_t& d = dests[i];
            PrinterInfo p;
            p.name = ListedName(d);
            p.share = Option(d, "printer-info");
            p.location = Option(d, "printer-location");
            p.port = d.name;
            out.queues.push_back(p);
            if (d.is_default)
                out.defaultName = p.name;
        }
        cupsFreeDests(count, dests);
        return out;
    }

    std::string Problem(const std::string& name) override {
        const Connection c(timeoutMs_);
        if (!c.get())
            return c.Problem();
        std::string resource;
        std::string why;
        ipp_t* request =
            QueueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, name.substr(0, name.find('/')), resource);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                     "printer-name");
        ippDelete(c.Ask(request, resource, nullptr, why));
        return why;
    }

    std::string Service() override { return ServiceAddress().name; }

    std::string Submit(const PrintJob& job) override {
        const Connection c(timeoutMs_);
        if (!c.get())
            return c.Problem();
        std::string resource;
        ipp_t* request = QueueRequest(IPP_OP_PRINT_JOB, job.queue, resource);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
                     job.title.c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                     CUPS_FORMAT_PDF);
        cups_option_t* options = nullptr;
        int count = 0;
        if (!job.media.empty())
            count = cupsAddOption("media", job.media.c_str(), count, &options);
        count = cupsAddOption("sides", "one-sided", count, &options);
        if (job.landscape)
            count = cupsAddOption("landscape", "", count, &options);
        cupsEncodeOptions2(request, count, options, IPP_TAG_OPERATION);
        cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
        cupsFreeOptions(count, options);
        std::string why;
        ipp_t* answer = c.Ask(request, resource, job.file.c_str(), why);
        // A job the server ended at once has failed as well.
        if (answer) {
            ipp_attribute_t* state = ippFindAttribute(answer, "job-state", IPP_TAG_ENUM);
            if (state && ippGetInteger(state, 0) >= IPP_JSTATE_CANCELED) {
                ipp_attribute_t* reason =
                    ippFindAttribute(answer, "job-state-reasons", IPP_TAG_KEYWORD);
                why = std::string("the job was ended: ") +
                      (reason ? ippGetString(reason, 0, nullptr) : "job-canceled");
            }
        }
        ippDelete(answer);
        return why;
    }

private:
    int timeoutMs_;
};

} // namespace

std::unique_ptr<IPrinterSource> MakeCupsPrinterSource(int timeoutMs) {
    return std::make_unique<CupsPrinterSource>(timeoutMs);
}

std::unique_ptr<IPrinterSource> MakeSystemPrinterSource() {
    return MakeCupsPrinterSource();
}

} // namespace morvelan
