// What printing keeps for the whole run: the printer list and the current printer, the print
// state of the label jobs, and the seams tests answer (the printers, the PDF file chooser, the
// date, the page set-up dialog, the project being printed). The paper settings and the print
// mode are the application's own values (written to the per-user store at exit).
// The print service is asked for its queues on a thread of its own, so neither the start nor
// any window waits for it; only what prints waits, a bounded time.
#pragma once

#include "morvelan/core/app_state.h"
#include "morvelan/core/label_printer.h"
#include "morvelan/ui/printer_list.h"

#include <functional>
#include <memory>
#include <string>

class QPrinter;
class QWidget;

namespace morvelan {

// Environment variable that names the PDF file instead of asking.
inline constexpr const char* kPrintPdfEnv = "MORVELAN_PRINT_PDF";

// What became of a print: not started (no printer, no file, no selected tile for the labels
// of the current controller or module, the printer could not begin), failed on the way
// (dropped and reported), or done.
enum class PrintOutcome { NotStarted, Failed, Done };

class CPrintSession {
public:
    // The settings live in `app`, which must outlive the session.
    CPrintSession(CMorvelanAppBase& app, std::unique_ptr<IPrinterSource> source);

    // Asks the print service for its printers and returns at once.
    void Init();
    // Takes the printers once the print service has answered, waiting up to lookupWaitMs for
    // it. The current printer becomes the one chosen last when it is still listed, else the
    // system default, else the first entry. Without an answer the list holds only "PDF file"
    // and a message says that the print service did not answer (asked again next time).
    // True when the list is the service's.
    bool AwaitPrinters();
    // Makes printer n the current one; a printer that cannot be used is named in a message
    // with the reason, and the current one stays. False then.
    bool SelectPrinter(int index);

    // The project, the selected tile, the program folder and the date, for a job.
    mv::PrintContext Context() const;
    // The PDF file to write: the environment's, else asked (empty when cancelled); a chosen
    // name without a suffix gets ".pdf".
    std::string ChoosePdfPath() const;
    // Prints a job (print mode kPrint...) on the current printer on paper of `page` (0.1 mm),
    // turned when the printer prints landscape.
    // A job that cannot start or fails is reported in a message.
    PrintOutcome Print(int mode, int boxes, int copies, mv::SIZE page);
    // The page set-up dialog for the current printer; its orientation is kept. Not shown while
    // the print service does not answer (the message says so).
    void PageSetup(QWidget* parent);

    CMorvelanAppBase& app;
    IPrinterSource& Source() { return *source_; }
    CPrinterList printers;
    CPrinterSettings current;
    mv::PrintState state;

    // Seams: the project being printed (doc, selected tile), the file chooser for the PDF, the
    // user's short date, and the page set-up dialog (true when accepted).
    std::function<const CMorvelanDoc*()> document;
    std::function<CModuleTile*()> selectedTile;
    std::function<std::string()> choosePdfFile;
    std::function<std::string()> shortDate;
    std::function<bool(QPrinter& printer, QWidget* parent)> runPageSetup;
    // How long printing waits for the print service's list of printers.
    int lookupWaitMs = kPrinterLookupWaitMs;

    static constexpr int kPrinterLookupWaitMs = 8000;

private:
    struct Lookup;
    void StartLookup();
    void TakePrinters(const PrinterLookup& answer);
    // Why the list is missing when the wait ran out: the service named, and the time waited.
    std::string Silence() const;
    void Report(const std::string& line1, const std::string& line2) const;
    std::shared_ptr<IPrinterSource> source_;
    std::shared_ptr<Lookup> lookup_;
    bool listed_ = false;
};

} // namespace morvelan
