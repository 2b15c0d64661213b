/*
 * Holds the printer list and the current printer settings, fills them from a printer source
 * queried on a separate thread, and prints, sets up pages or picks a PDF path through replaceable
 * function members. Init clears both and starts a look-up. AwaitPrinters waits at most
 * lookupWaitMs for that look-up and takes its answer once; otherwise it builds the list from an
 * empty answer and reports why. SelectPrinter and Print first wait for the list when it is still
 * empty. Every failure is shown as an error message through Report, and Print tells the caller
 * whether nothing started, printing failed or it was done.
 */
#include "morvelan/ui/print_session.h"

#include "morvelan/core/morvelan_doc_hooks.h"
#include "morvelan/ui/module_dialog_seams.h"
#include "morvelan/ui/printer_device.h"
#include "xui/bitmaps.h"
#include "xui/message_dlg.h"
#include "xui/modal_cursor.h"
#include "xui/qt_text.h"

#include <QDate>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPrinter>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

namespace morvelan {
namespace {

constexpr mv::COLORREF kErrorCaptionColor = 255;
constexpr int kTextNoModuleSelected = 5020;
constexpr int kTextServiceSilent = 5040;
constexpr int kTextJobRefused = 5041;
constexpr const char* kPrinterUnavailable = "This printer cannot be used";
constexpr const char* kPrintFailed = "Printing failed";
constexpr const char* kPdfFilter = "PDF (*.pdf)|*.pdf|";
constexpr const char* kPdfExtension = "pdf";

// A typed name without a suffix gets ".pdf".
std::string WithPdfSuffix(std::string path) {
    // Only the part after the last slash is checked. "/a.b/report" becomes "/a.b/report.pdf",
    // while "out.v2" is kept as it is. An empty path, or one ending in a slash, is returned
    // unchanged.
    const std::size_t slash = path.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    if (!path.empty() && path.size() > name && path.find('.', name) == std::string::npos)
        path += std::string(".") + kPdfExtension;
    return path;
}

} // namespace

// The answer of one look-up, handed from its thread to the windows'.
struct CPrintSession::Lookup {
    // Guards finished and answer, which the thread writes only under this lock; done wakes the
    // waiter in AwaitPrinters.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    PrinterLookup answer;
};

// The defaults below are function members that can be replaced. document is not set here, so
// Context gives a null document until it is.
CPrintSession::CPrintSession(CMorvelanAppBase& app, std::unique_ptr<IPrinterSource> source)
    : app(app), source_(std::move(source)) {
    selectedTile = [] { return mv::docHooks().SelectedTile(); };
    // The program's file chooser (which lifts the wait cursor while it waits for the user).
    choosePdfFile = [] {
        FileDialogSpec wanted;
        wanted.save = true;
        wanted.filter = kPdfFilter;
        wanted.defaultExtension = kPdfExtension;
        wanted.overwritePrompt = true;
        return ChooseFile(wanted, nullptr);
    };
    // Today's date in the system's short format, converted to CP1252.
    shortDate = [] {
        return xui::toCp1252(
            QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    };
    runPageSetup = [](QPrinter& printer, QWidget* parent) {
        QPageSetupDialog dlg(&printer, parent);
        // The wait cursor is lifted only while the dialog runs. The function returns true only
        // when the dialog is accepted.
        const xui::ModalCursorLift lift;
        return dlg.exec() == QDialog::Accepted;
    };
}

// The list, the current printer and the listed flag are reset before a new look-up starts, so an
// earlier answer is never reused.
void CPrintSession::Init() {
    printers = CPrinterList();
    current = CPrinterSettings();
    listed_ = false;
    StartLookup();
}

void CPrintSession::StartLookup() {
    // The thread owns what it uses: a session that ends first leaves it to finish alone.
    auto lookup = std::make_shared<Lookup>();
    // lookup_ now points at the new look-up. An older thread that is still running writes only
    // into its own Lookup.
    lookup_ = lookup;
    try {
        std::thread([lookup, source = source_] {
            PrinterLookup answer = source->Lookup();
            // The answer is computed outside the lock and only stored under it, so the waiter is
            // never blocked by the look-up itself.
            const std::lock_guard<std::mutex> lock(lookup->mutex);
            lookup->answer = std::move(answer);
            lookup->finished = true;
            lookup->done.notify_all();
        }).detach();
    } catch (const std::system_error& e) {
        lookup->answer.problem = e.what();
        lookup->finished = true;
    }
}

bool CPrintSession::AwaitPrinters() {
    if (listed_)
        return true;
    // A session that never ran Init starts its look-up here.
    if (!lookup_)
        StartLookup();
    PrinterLookup answer;
    bool finished = false;
    {
        std::unique_lock<std::mutex> lock(lookup_->mutex);
        // With a predicate, wait_for returns the flag itself: true at once when the look-up has
        // finished, false after lookupWaitMs without an answer.
        finished = lookup_->done.wait_for(lock, std::chrono::milliseconds(lookupWaitMs),
                                          [this] { return lookup_->finished; });
        if (finished)
            answer = lookup_->answer;
    }
    if (finished && answer.answered) {
        TakePrinters(answer);
        listed_ = true;
        return true;
    }
    // Whether the look-up failed or has not finished, the list is still built from an empty
    // answer, so the callers always have one.
    TakePrinters(PrinterLookup());
    std::string why = answer.problem;
    // A look-up that finished without an answer is started again so a later call can succeed, and
    // its own problem text is shown. An unfinished look-up is left running, and the message gives
    // the wait instead.
    if (finished)
        StartLookup();
    else
        why = Silence();
    Report(mv::LanguageText(kTextServiceSilent), why);
    return false;
}

std::string CPrintSession::Silence() const {
    const std::string service = source_->Service();
    // The wait is rounded up to whole seconds: 1500 ms gives "no answer within 2 s", and 1000 ms
    // gives 1 s.
    const std::string wait =
        "no answer within " + std::to_string((lookupWaitMs + 999) / 1000) + " s";
    return service.empty() ? wait : service + ": " + wait;
}

void CPrintSession::TakePrinters(const PrinterLookup& answer) {
    printers.Enumerate(answer.queues);
    // The remembered printer is preferred, then the answer's default printer. When neither is
    // listed, index 0 is passed.
    int index = printers.Find(CPrinterSettings::Remembered());
    if (index < 0)
        index = printers.Find(answer.defaultName);
    current.Take(printers, index < 0 ? 0 : index);
}

void CPrintSession::Report(const std::string& line1, const std::string& line2) const {
    xui::MessageRequest r;
    r.line1 = line1;
    r.line2 = line2;
    r.caption = mv::LanguageText(5000);
    r.bitmapId = xui::kBitmapError;
    r.buttonMode = xui::kMessageOk;
    r.captionColor = kErrorCaptionColor;
    xui::ShowMessage(r);
}

bool CPrintSession::SelectPrinter(int index) {
    if (printers.GetCount() == 0)
        AwaitPrinters();
    std::string why;
    // The index is not checked here; current.Init decides. On failure the printer's name heads the
    // message, followed by the reason after a colon when Init gave one.
    if (current.Init(printers, index, *source_, &why))
        return true;
    Report(printers.GetName(index),
           why.empty() ? std::string(kPrinterUnavailable) : kPrinterUnavailable + (": " + why));
    return false;
}

mv::PrintContext CPrintSession::Context() const {
    mv::PrintContext c;
    c.programDir = app.m_ProgramDir;
    // document and selectedTile are optional and give null when unset. The shortDate function
    // itself is passed on, not its result.
    c.doc = document ? document() : nullptr;
    c.selected = selectedTile ? selectedTile() : nullptr;
    c.shortDate = shortDate;
    return c;
}

std::string CPrintSession::ChoosePdfPath() const {
    // A set, non-empty environment value wins over the chooser and is used without a suffix. A
    // cancelled chooser gives an empty path, which Print treats as NotStarted.
    if (const char* env = std::getenv(kPrintPdfEnv); env && *env)
        return env;
    return choosePdfFile ? WithPdfSuffix(choosePdfFile()) : std::string();
}

PrintOutcome CPrintSession::Print(int mode, int boxes, int copies, mv::SIZE page) {
    if (printers.GetCount() == 0)
        AwaitPrinters();
    if (!current.HasPrinter())
        return PrintOutcome::NotStarted;
    const mv::PrintContext context = Context();
    // The labels of the current controller or module need a selected tile; without one
    // nothing is printed and the user is told so.
    if ((mode == mv::kPrintControllerLabels || mode == mv::kPrintModuleLabels) &&
        !context.selected) {
        Report(mv::LanguageText(kTextNoModuleSelected), "");
        return PrintOutcome::NotStarted;
    }
    std::string pdf;
    // A path is asked for only when the current printer is the PDF one.
    if (current.IsPdf()) {
        pdf = ChoosePdfPath();
        if (pdf.empty())
            return PrintOutcome::NotStarted;
    }
    state.preview = 0;
    // printableHeight holds the oriented page height, the same value given to Run as its last
    // argument.
    page = current.OrientedPage(page);
    state.printableHeight = page.cy;
    CPrinterDevice device(current, page, pdf, *source_);
    if (!device.Open()) {
        // A failure to open is named by the PDF path for the PDF printer, and by the device name
        // otherwise.
        Report(current.IsPdf() ? pdf : current.m_DeviceName, device.LastError());
        return PrintOutcome::NotStarted;
    }
    mv::CLabelPrinter printer(device.Canvas(), device, state, context);
    const mv::PrintResult r = printer.Run(mode, 0, boxes, 0, copies, page.cy);
    // A refusal from the device is checked before the printer's own result, so it is the one
    // reported when both are present.
    if (!device.Refusal().empty()) {
        Report(current.m_DeviceName, mv::LanguageText(kTextJobRefused) + ": " + device.Refusal());
        return PrintOutcome::Failed;
    }
    if (!r.ok) {
        Report(kPrintFailed, r.error);
        return PrintOutcome::Failed;
    }
    return PrintOutcome::Done;
}

void CPrintSession::PageSetup(QWidget* parent) {
    // The page set-up asks the print service itself, without a bound: only while it answers.
    if (!AwaitPrinters() || !current.HasPrinter())
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (current.IsPdf())
        printer.setOutputFormat(QPrinter::PdfFormat);
    else
        printer.setPrinterName(xui::fromCp1252(current.m_DeviceName));
    printer.setPageOrientation(current.m_Orientation == kLandscape ? QPageLayout::Landscape
                                                                   : QPageLayout::Portrait);
    // When runPageSetup is unset or the dialog is cancelled, nothing changes. Only the orientation
    // is read back from the dialog and saved.
    if (!runPageSetup || !runPageSetup(printer, parent))
        return;
    current.m_Orientation =
        printer.pageLayout().orientation() == QPageLayout::Landscape ? kLandscape : kPortrait;
    current.Save();
}

} // namespace morvelan
