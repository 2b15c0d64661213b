/*
 * Draws a print job's pages through a QPainter on a QPdfWriter into a part file: "<pdf path>.part"
 * for the PDF entry, else a new temporary file for a queue. Open creates the writer, painter and
 * canvas, and StartDocument and StartPage only succeed after it. EndDocument ends the painter. It
 * then hands a queue's file to IPrinterSource::Submit and removes it, or renames the PDF part over
 * the chosen path. Drop removes the part file on each failure path and after a submission. The
 * destructor aborts a document that is still open.
 */
#include "morvelan/ui/printer_device.h"

#include "platform/file_mode.h"
#include "xui/qt_canvas.h"
#include "xui/qt_text.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace morvelan {
namespace {

// The resolution the pages are drawn in.
constexpr int kPrintDpi = 1200;
// Kept after the random part of the name; mkstemps is told its length so it leaves it untouched.
constexpr const char* kJobFileSuffix = ".pdf";

// A new private file for a queue's job below $TMPDIR (else /tmp); empty when none can be made.
std::string MakeJobFile() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/morvelan-print-XXXXXX";
    pattern += kJobFileSuffix;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemps replaces the six X's and creates the file exclusively, so two jobs never share a
    // name.
    const int fd = ::mkstemps(name.data(), static_cast<int>(std::strlen(kJobFileSuffix)));
    if (fd < 0)
        return {};
    ::close(fd);
    return name.data();
}

} // namespace

CPrinterDevice::CPrinterDevice(const CPrinterSettings& printer, mv::SIZE pageSize,
                               std::string pdfPath, IPrinterSource& queues)
    : printer_(printer), pageSize_(pageSize), pdfPath_(std::move(pdfPath)), queues_(queues) {}

CPrinterDevice::~CPrinterDevice() {
    if (open_)
        AbortDocument();
}

bool CPrinterDevice::Open() {
    if (printer_.IsPdf()) {
        if (pdfPath_.empty()) {
            error_ = "No file named for the PDF";
            return false;
        }
        // The PDF is written beside its target and renamed at the end, so a failed print leaves an
        // existing file as it was.
        partPath_ = pdfPath_ + ".part";
    } else {
        partPath_ = MakeJobFile();
        if (partPath_.empty()) {
            error_ = "The printer " + printer_.m_DeviceName + " cannot start";
            return false;
        }
    }
    writer_ = std::make_unique<QPdfWriter>(QString::fromLocal8Bit(partPath_.c_str()));
    QPdfWriter& p = *writer_;
    p.setResolution(kPrintDpi);
    p.setTitle(QString::fromLatin1(mv::kPrintDocumentName));
    p.setCreator(QString::fromLatin1(mv::kPrintDocumentName));
    // A landscape page is the paper turned: the paper's own size with the orientation.
    const bool landscape = printer_.m_Orientation == kLandscape;
    // pageSize comes already turned. For example, {2970, 2100} on a landscape printer gives paper
    // {2100, 2970}, a 210 x 297 mm QPageSize, which the Landscape layout lays 297 mm wide.
    const mv::SIZE paper = landscape ? mv::SIZE{pageSize_.cy, pageSize_.cx} : pageSize_;
    // FuzzyMatch lets a size close to a standard one take that size's key, which becomes the media
    // name handed to the spooler.
    const QPageSize size(QSizeF(paper.cx / 10.0, paper.cy / 10.0), QPageSize::Millimeter,
                         QString(), QPageSize::FuzzyMatch);
    media_ = size.key().toStdString();
    p.setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                QMarginsF(0, 0, 0, 0)));
    painter_ = std::make_unique<QPainter>();
    // If begin fails, Drop removes the part file that was just named.
    if (!painter_->begin(&p)) {
        error_ = printer_.IsPdf() ? "The file " + pdfPath_ + " cannot be written"
                                  : "The printer " + printer_.m_DeviceName + " cannot start";
        Drop();
        return false;
    }
    // Both axes are at the writer's resolution (kPrintDpi). MM_LOMETRIC then lets callers draw in
    // 0.1 mm units.
    canvas_ = std::make_unique<xui::QtCanvas>(*painter_, p.resolution(), p.resolution());
    canvas_->setMapMode(mv::MM_LOMETRIC);
    // The writer already holds a first page. The first StartPage must not call newPage, or every
    // job would start with a blank page.
    firstPageFree_ = true;
    open_ = true;
    return true;
}

mv::Canvas& CPrinterDevice::Canvas() {
    if (canvas_)
        return *canvas_;
    // Before Open, or once the document has ended, callers get the NullCanvas member, so a
    // reference is always returned.
    return closed_;
}

bool CPrinterDevice::StartDocument(const std::string& /*name*/) {
    // An error already set by Open is kept, not overwritten.
    if (!open_ && error_.empty())
        error_ = "The printer is not open";
    return open_;
}

bool CPrinterDevice::StartPage() {
    if (!open_)
        return false;
    if (firstPageFree_) {
        firstPageFree_ = false;
        return true;
    }
    if (!writer_->newPage()) {
        error_ = "The printer refused a new page";
        return false;
    }
    return true;
}

// Nothing to do here: a page ends only when the next StartPage calls newPage, or when the document
// ends.
bool CPrinterDevice::EndPage() { return open_; }

bool CPrinterDevice::EndDocument() {
    if (!open_)
        return false;
    // The canvas draws through the painter, so it goes before the painter is ended.
    canvas_.reset();
    // Ending the painter finishes the PDF in the part file. open_ is cleared either way, so a
    // later AbortDocument does not end it twice.
    const bool ended = painter_->end();
    open_ = false;
    if (!ended) {
        error_ = "The document could not be finished";
        Drop();
        return false;
    }
    if (!printer_.IsPdf()) {
        // The queue takes the finished file, or says why not.
        PrintJob job;
        job.queue = printer_.m_Port;
        job.file = partPath_;
        job.title = mv::kPrintDocumentName;
        job.media = media_;
        job.landscape = printer_.m_Orientation == kLandscape;
        // Submit returns an empty string when the queue took the file. Drop then removes the
        // temporary file in either case.
        refusal_ = queues_.Submit(job);
        Drop();
        if (!refusal_.empty()) {
            error_ = refusal_;
            return false;
        }
        return true;
    }
    // The finished PDF takes the mode of the file it replaces.
    if (::chmod(partPath_.c_str(), mv::ReplacementMode(pdfPath_)) != 0 ||
        std::rename(partPath_.c_str(), pdfPath_.c_str()) != 0) {
        // Either chmod or rename failed. The part file is removed, and nothing is written at
        // pdfPath_.
        error_ = "The file " + pdfPath_ + " cannot be written";
        Drop();
        return false;
    }
    return true;
}

void CPrinterDevice::AbortDocument() {
    if (open_) {
        canvas_.reset();
        // The painter is only ended if it is still active.
        if (painter_->isActive())
            painter_->end();
        open_ = false;
    }
    // Drop runs even when the document was not open, so a part file from a failed Open or
    // EndDocument is not left behind.
    Drop();
}

void CPrinterDevice::Drop() {
    canvas_.reset();
    if (!partPath_.empty())
        QFile::remove(QString::fromLocal8Bit(partPath_.c_str()));
}

} // namespace morvelan
