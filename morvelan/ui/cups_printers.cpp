#include "morvelan/ui/cups_printers.h"

#include <cups/cups.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace morvelan {
namespace {

// Gives up a wait as soon as its time-out has passed.
int GiveUp(http_t* /*http*/, void* /*data*/) { return 0; }

// One connection to the print service, closed with the object.
class Connection {
public:
    explicit Connection(int timeoutMs) {
        // The server as the environment names it now (libcups keeps the first answer per
        // thread otherwise); naming it sets the port too.
        cupsSetServer(nullptr);
        const std::string server = cupsServer();
        const int port = ippPort();
        local_ = server.empty() || server[0] == '/' || server == "localhost";
        http_ = httpConnect2(server.c_str(), port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
                             timeoutMs, nullptr);
        if (!http_) {
            const int error = errno;
            problem_ = "the print service cannot be reached (" + server + ": " +
                       std::strerror(error ? error : ECONNREFUSED) + ")";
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

private:
    http_t* http_ = nullptr;
    std::string problem_;
    bool local_ = false;
};

// True when the last request failed for want of an answer rather than by the server's word.
bool NoAnswer() {
    const ipp_status_t status = cupsLastError();
    return status == IPP_STATUS_ERROR_INTERNAL || status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
}

std::string ServiceSilent() {
    return std::string("the print service does not answer (") + cupsServer() + ": " +
           cupsLastErrorString() + ")";
}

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
        if (count == 0 && NoAnswer()) {
            out.problem = ServiceSilent();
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
        const std::string queue = name.substr(0, name.find('/'));
        cups_dest_t* dest = cupsGetNamedDest(c.get(), queue.c_str(), nullptr);
        if (dest) {
            cupsFreeDests(1, dest);
            return {};
        }
        if (NoAnswer())
            return ServiceSilent();
        return "the print service does not know it (" + std::string(cupsLastErrorString()) + ")";
    }

    std::string Submit(const PrintJob& job) override {
        const Connection c(timeoutMs_);
        if (!c.get())
            return c.Problem();
        cups_option_t* options = nullptr;
        int count = 0;
        if (!job.media.empty())
            count = cupsAddOption("media", job.media.c_str(), count, &options);
        count = cupsAddOption("sides", "one-sided", count, &options);
        if (job.landscape)
            count = cupsAddOption("landscape", "", count, &options);
        const int id = cupsPrintFile2(c.get(), job.queue.c_str(), job.file.c_str(),
                                      job.title.c_str(), count, options);
        cupsFreeOptions(count, options);
        if (id > 0)
            return {};
        const char* reason = cupsLastErrorString();
        return reason && *reason ? reason : "the print service did not answer";
    }

private:
    int timeoutMs_;
};

} // namespace

std::unique_ptr<IPrinterSource> MakeCupsPrinterSource(int timeoutMs) {
    return std::make_unique<CupsPrinterSource>(timeoutMs);
}

std::unique_ptr<IPrinterSource> MakeSystemPrinterSource() { return MakeCupsPrinterSource(); }

} // namespace morvelan
