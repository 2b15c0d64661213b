// The print jobs and their preview page counts.
#include "morvelan/core/label_printer.h"
#include "morvelan/core/module_description.h"
#include "morvelan/core/module_tile.h"
#include "morvelan/core/morvelan_doc.h"

#include <algorithm>

namespace mv {
// The frame every job runs in: the cursor, flags and counter reset, the document and its
// first page begun (unless previewing), and at the end the open page and the document ended,
// or the document dropped after a failure.
struct CLabelPrinter::Job {
    // Makes this printer the active one and remembers the one before it; Finish restores it. Every
    // job must therefore end through Finish. When previewing, no document is started. If starting
    // fails, it is recorded through Fail, and documentOpen_ stays false, so Finish ends nothing.
    Job(CLabelPrinter& p, int wantedPage, int preview) : p(p), preview(preview) {
        p.previous_ = SwapActive(&p);
        p.failed_ = false;
        p.error_.clear();
        p.pageOpen_ = false;
        p.documentOpen_ = false;
        p.boxes_ = 0;
        PrintState& s = p.state_;
        s.y = 0;
        s.newPage = 0;
        s.pageCounter = 0;
        s.wantedPage = wantedPage;
        s.preview = preview;
        appHooks().SetWaitCursor(true);
        p.dc_.setBkMode(TRANSPARENT);
        p.dc_.setTextColor(0);
        p.dc_.selectBrush(BrushDesc::solid(0xFFFFFF));
        p.dc_.selectPen(PenDesc{PS_SOLID, 1, 0});
        if (preview == 0) {
            if (!p.sink_.StartDocument(kPrintDocumentName)) {
                p.Fail(p.sink_.LastError());
            } else {
                p.documentOpen_ = true;
                p.StartPageNow();
            }
        }
        // Whatever happened above, the counter stands at 1 once the frame is set up, in both
        // modes.
        s.pageCounter = 1;
    }

    // The open page and the document are ended only when this job started them. EndDocument is
    // skipped after an earlier failure, and any failure, earlier or from EndDocument, aborts the
    // document. The result carries the error text recorded by Fail.
    PrintResult Finish() {
        if (preview == 0 && p.documentOpen_) {
            p.EndPageNow();
            if (!p.failed_ && !p.sink_.EndDocument())
                p.Fail(p.sink_.LastError());
            if (p.failed_)
                p.sink_.AbortDocument();
            p.documentOpen_ = false;
        }
        appHooks().SetWaitCursor(false);
        SwapActive(p.previous_);
        PrintResult r;
        r.ok = !p.failed_;
        r.error = p.error_;
        return r;
    }

    CLabelPrinter& p;
    int preview;
};

// Finds the station holding the selected tile and sets index to the tile's place in it. Callers
// return before creating a Job when it finds none, so the zero page count set here stays, and a
// preview of such a job counts 0 pages.
const CStation* CLabelPrinter::SelectedStation(int& index) {
    index = -1;
    const CMorvelanDoc* doc = context_.doc;
    for (int s = 0; doc && context_.selected && s < doc->StationCount(); ++s) {
        const CStation* station = doc->Station(s);
        index = station->IndexOf(context_.selected);
        if (index >= 0)
            return station;
    }
    // Without a selected tile the job makes no page.
    state_.pageCounter = 0;
    return nullptr;
}

void CLabelPrinter::PrintTileLabel(CModuleTile& tile, int boxes, bool secondOfPair) {
    boxes_ = boxes;
    const CModuleDescription* description = tile.Description();
    // A tile without a description prints nothing and only moves the cursor one label step.
    if (!description) {
        state_.y -= kLabelStep;
        return;
    }
    LabelContext label = tile.Labels();
    label.pageLimit = state_.printableHeight;
    label.secondOfPair = secondOfPair;
    tile.Module().PrintLabel(dc_, boxes, state_.y, *description, label);
}

// The head gets a label of its own, and the boards follow in pairs. An odd k starts a pair with
// its frame, and an even k fills the second half and then checks page space. For example, with a
// head and three boards, k=1 and k=2 share a label, while k=3 opens a label with no second half.
void CLabelPrinter::PrintStation(const CStation& station, int boxes) {
    if (station.TileCount() < 1)
        return;
    // When the cursor is off the 10-unit grid, it moves one label step and page space is checked
    // before the head is printed.
    if (state_.y % 10 != 0) {
        state_.y -= kLabelStep;
        EnsurePageSpace(state_.y);
    }
    PrintTileLabel(*station.Tile(0), boxes);
    for (int k = 1; k < station.TileCount() && !failed_; ++k) {
        CModuleTile& tile = *station.Tile(k);
        if (k % 2 == 1) {
            StartPendingPage();
            if (Drawn())
                DrawLabelFrame(dc_, 20, state_.y, boxes, 0, &tile);
            PrintTileLabel(tile, boxes);
        } else {
            PrintTileLabel(tile, 0, true);
            EnsurePageSpace(state_.y);
        }
    }
}

PrintResult CLabelPrinter::PrintProjectLabels(int wantedPage, int boxes, int preview,
                                              int copies) {
    Job job(*this, wantedPage, preview);
    // Each copy prints every station in turn, and a failure stops both loops.
    for (int copy = 0; copy < copies && !failed_; ++copy) {
        for (int s = 0; context_.doc && s < context_.doc->StationCount() && !failed_; ++s)
            PrintStation(*context_.doc->Station(s), boxes);
    }
    return job.Finish();
}

PrintResult CLabelPrinter::PrintControllerLabels(int wantedPage, int boxes, int preview,
                                                 int copies) {
    int index = -1;
    const CStation* station = SelectedStation(index);
    if (!station)
        return {};
    Job job(*this, wantedPage, preview);
    for (int copy = 0; copy < copies && !failed_; ++copy)
        PrintStation(*station, boxes);
    return job.Finish();
}

PrintResult CLabelPrinter::PrintModuleLabels(int wantedPage, int boxes, int preview,
                                             int copies) {
    int index = -1;
    const CStation* station = SelectedStation(index);
    if (!station)
        return {};
    Job job(*this, wantedPage, preview);
    CModuleTile& tile = *station->Tile(index);
    for (int copy = 0; copy < copies && !failed_; ++copy) {
        // A head, or a tile that reports itself as a controller, gets a single label.
        if (index == 0 || tile.IsController()) {
            PrintTileLabel(tile, boxes);
        } else {
            // One label covers a pair: the board at the even slot and the one after it.
            const int slot = index - 1;
            // The slot is index - 1. For example, index 3 gives slot 2, which is even, so first =
            // 3; index 4 gives slot 3, so first is also 3. Both boards print the same pair label.
            const int first = slot % 2 == 0 ? index : index - 1;
            CModuleTile& lead = *station->Tile(first);
            StartPendingPage();
            if (Drawn())
                DrawLabelFrame(dc_, 20, state_.y, boxes, 0, &lead);
            PrintTileLabel(lead, boxes);
            // When the pair has no second board, the cursor still moves one step, as if a second
            // half had been printed.
            if (CModuleTile* second = station->Tile(first + 1))
                PrintTileLabel(*second, 0, true);
            else
                state_.y -= kLabelStep;
        }
        EnsurePageSpace(state_.y);
    }
    return job.Finish();
}

PrintResult CLabelPrinter::PrintProjectPage(int wantedPage, int preview, int pageHeight) {
    Job job(*this, wantedPage, preview);
    // Only this mode uses pageHeight: the footer sits at the page height less the margin, and the
    // list lines wrap against that same height.
    const int height = pageHeight - kProjectPageMargin;
    state_.y = kProjectPageTop;
    DrawPageFooter(dc_, height);
    DrawProjectHeader(dc_, state_.y);
    for (int s = 0; context_.doc && s < context_.doc->StationCount() && !failed_; ++s) {
        const CStation& station = *context_.doc->Station(s);
        for (int k = 0; k < station.TileCount() && !failed_; ++k) {
            CModuleTile& tile = *station.Tile(k);
            if (const CModuleDescription* d = tile.Description())
                tile.Module().PrintListLine(dc_, 5, state_.y, height, *d);
        }
    }
    return job.Finish();
}

PrintResult CLabelPrinter::Run(int mode, int wantedPage, int boxes, int preview, int copies,
                               int pageHeight) {
    switch (mode) {
    case kPrintProjectPage:
        return PrintProjectPage(wantedPage, preview, pageHeight);
    case kPrintProjectLabels:
        return PrintProjectLabels(wantedPage, boxes, preview, copies);
    case kPrintControllerLabels:
        return PrintControllerLabels(wantedPage, boxes, preview, copies);
    case kPrintModuleLabels:
        return PrintModuleLabels(wantedPage, boxes, preview, copies);
    default:
        // For an unknown mode, no Job is created and the result is the default PrintResult with a
        // page count of 0.
        state_.pageCounter = 0;
        return {};
    }
}

int PreviewPageCount(int mode, PrintState& state, const PrintContext& context, int copies,
                     int pageHeight) {
    // Runs the real printing path, with preview 0, against a canvas that draws nothing and a sink
    // that counts. The pages are counted while the document and its pages are started and ended as
    // in a real print. MM_LOMETRIC measures in tenths of a millimetre. The job runs with wanted
    // page 0 and one box.
    NullCanvas dc;
    dc.setMapMode(MM_LOMETRIC);
    CountingSink sink;
    CLabelPrinter printer(dc, sink, state, context);
    printer.Run(mode, 0, 1, 0, copies, pageHeight);
    return state.pageCounter;
}

int PreviewProjectLabels(PrintState& state, const PrintContext& context, int copies) {
    // The label modes ignore the page height, so printableHeight is passed only to fill the
    // argument.
    return PreviewPageCount(kPrintProjectLabels, state, context, copies, state.printableHeight);
}

int PreviewControllerLabels(PrintState& state, const PrintContext& context, int copies) {
    return PreviewPageCount(kPrintControllerLabels, state, context, copies,
                            state.printableHeight);
}

int PreviewModuleLabels(PrintState& state, const PrintContext& context, int copies) {
    return PreviewPageCount(kPrintModuleLabels, state, context, copies, state.printableHeight);
}

} // namespace mv
