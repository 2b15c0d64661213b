// Paints a station of 60 boards in the real main view (offscreen, over a copy of the sample
// installation): the rack, the list, and the list's online repaint of the tiles with unchanged
// values, each 200 times. Goals: the rack under 5 ms, the list under 16 ms; the online repaint
// at most a fifth of a full list paint.
//   QT_QPA_PLATFORM=offscreen view_bench
#include "bench/bench_program.h"
#include "bench/bench_support.h"
#include "morvelan/core/station.h"
#include "morvelan/ui/left_view.h"
#include "morvelan/ui/main_frame.h"
#include "morvelan/ui/module_tile_wnd.h"
#include "morvelan/ui/morvelan_app.h"
#include "morvelan/ui/morvelan_view.h"
#include "xui/message_dlg.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kBoards = 60;
constexpr int kRuns = 200;
constexpr double kPaintGoalMs = 16.0;
// The rack of 60 boards is what a commissioning user sees most.
constexpr double kRackGoalMs = 5.0;

double Median(const std::function<void()>& run) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        times.push_back(bench::MsSince(t0));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    const std::string root = bench::MakeScratchFolder("mv-view-bench");
    if (root.empty())
        return 1;
    bench::UseSampleCopy(root, MV_SAMPLE_DATA);
    xui::setMessagePresenter([](const xui::MessageRequest&) { return 1; });
    bench::WriteProjectFile(root + "/bench.mvl", 1, kBoards, false);

    int result = 0;
    {
        CMorvelanApp app;
        CMainFrame* started = bench::StartProgram(app, root, 1600, 1000);
        if (!started)
            return 1;
        CMainFrame& frame = *started;
        if (!frame.OpenDocumentFile(root + "/bench.mvl") || frame.Doc().StationCount() != 1) {
            std::fprintf(stderr, "the project did not open\n");
            return 1;
        }
        CStation& station = *frame.Doc().Station(0);
        frame.Tree()->SelectModul(station.Tile(1));
        QApplication::processEvents();
        CMorvelanView& view = *frame.View();
        QWidget& viewport = *view.viewport();

        const double rack = Median([&] { (void)viewport.grab(); });
        view.OnCommand(IDC_VIEW_LIST);
        QApplication::processEvents();
        const double list = Median([&] { (void)viewport.grab(); });

        // Online: every tile shows live values; after the first paint only they are drawn.
        std::vector<CModuleTileWnd*> windows;
        for (QWidget* w : viewport.findChildren<CModuleTileWnd*>())
            if (w->isVisible() || !frame.isVisible())
                windows.push_back(static_cast<CModuleTileWnd*>(w));
        for (int j = 0; j < station.TileCount(); ++j)
            station.Tile(j)->m_Online = 1;
        for (CModuleTileWnd* w : windows)
            (void)w->grab();
        // The poll invalidates the tiles only; one render of the area shows them.
        const double online = Median([&] {
            for (CModuleTileWnd* w : windows)
                w->Tile().Refresh(0);
            (void)viewport.grab();
        });
        for (int j = 0; j < station.TileCount(); ++j)
            station.Tile(j)->m_Online = 0;

        std::printf("rack paint, %d boards: median %.2f ms (goal %.0f ms)\n", kBoards, rack,
                    kRackGoalMs);
        std::printf("list paint: median %.2f ms (goal %.0f ms)\n", list, kPaintGoalMs);
        std::printf("online list repaint, unchanged values: median %.2f ms (goal %.2f ms)\n",
                    online, list / 5);
        if (rack > kRackGoalMs || list > kPaintGoalMs || online > list / 5)
            std::printf("goal missed\n");
        app.ExitInstance();
    }
    xui::setMessagePresenter(nullptr);
    fs::remove_all(root);
    return result;
}
