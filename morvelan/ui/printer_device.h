// A print job's pages on a print queue or in a PDF file: a PDF in full-page mode with the
// paper's size in millimetres, drawn through the canvas in 0.1 mm. The first page exists once
// the job begins it, every later one only when the job asks, so no blank page is made.
// A PDF is written under a temporary name and renamed when the document ends; a job for a
// queue is written into a temporary file that the queue is handed when the document ends and
// that is removed after. A dropped document leaves no file behind.
#pragma once

#include "morvelan/core/page_sink.h"
#include "morvelan/ui/printer_list.h"

#include <memory>
#include <string>

class QPainter;
class QPdfWriter;

namespace xui {
class QtCanvas;
}

namespace morvelan {

class CPrinterDevice final : public mv::PageSink {
public:
    // pageSize in 0.1 mm as the page is printed (wider than high on a landscape printer);
    // pdfPath is used for the PDF entry, `queues` takes the jobs of the others.
    CPrinterDevice(const CPrinterSettings& printer, mv::SIZE pageSize, std::string pdfPath,
                   IPrinterSource& queues);
    ~CPrinterDevice() override;
    CPrinterDevice(const CPrinterDevice&) = delete;
    CPrinterDevice& operator=(const CPrinterDevice&) = delete;

    // Sets the printer up and begins the document; false (with LastError) when it cannot.
    bool Open();
    // The canvas of the open document (MM_LOMETRIC).
    mv::Canvas& Canvas();

    bool StartDocument(const std::string& name) override;
    bool EndDocument() override;
    bool StartPage() override;
    bool EndPage() override;
    void AbortDocument() override;
    std::string LastError() const override { return error_; }
    // The print service's reason when its queue did not take the finished job; else empty.
    const std::string& Refusal() const { return refusal_; }

private:
    void Drop();

    CPrinterSettings printer_;
    mv::SIZE pageSize_;
    std::string pdfPath_;
    IPrinterSource& queues_;
    std::string partPath_;
    std::string media_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<xui::QtCanvas> canvas_;
    mv::NullCanvas closed_;
    bool firstPageFree_ = false;
    bool open_ = false;
    std::string error_;
    std::string refusal_;
};

} // namespace morvelan
