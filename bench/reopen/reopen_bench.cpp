// Opens the sample project again and again with File > Open in the real main frame (offscreen,
// over a copy of the sample installation) and prints what each open leaves behind: the heap
// in use (glibc's count of the blocks handed out and not freed) and the resident size. After a
// warm-up that fills the caches meant to fill once (fonts, glyphs, pictures), a day of work
// must keep the program at its size. Goal: the heap grows by less than 256 bytes per open;
// "goal missed" and exit status 1 otherwise.
//   QT_QPA_PLATFORM=offscreen reopen_bench [opens, default 400]
#include "bench/bench_support.h"
#include "bench/bench_install.h"
#include "morvelan/core/command_ids.h"
#include "morvelan/ui/main_frame.h"
#include "morvelan/ui/morvelan_app.h"
#include "xui/message_dlg.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kWarmUpOpens = 30;
constexpr double kGoalBytesPerOpen = 256.0;

struct Memory {
    double heapBytes = 0;
    double residentBytes = 0;
};

Memory Measure() {
    Memory m;
    const struct mallinfo2 info = ::mallinfo2();
    m.heapBytes = static_cast<double>(info.uordblks + info.hblkhd);
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    m.residentBytes = static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
    return m;
}

} // namespace

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    const int opens = bench::NumberArgument(argc > 1 ? argv[1] : nullptr, 400);
    const std::string root = bench::MakeScratchFolder("mv-reopen-bench");
    if (root.empty())
        return 1;
    fs::copy(MV_SAMPLE_DATA, root + "/prog", fs::copy_options::recursive);
    bench::UseInstallation(root, root + "/prog");
    xui::setMessagePresenter([](const xui::MessageRequest& r) {
        std::fprintf(stderr, "message: %s / %s\n", r.line1.c_str(), r.line2.c_str());
        return 1;
    });
    const std::string project = root + "/prog/samples/demo.mvl";

    int result = 0;
    {
        CMorvelanApp app;
        app.m_CurrentDirectory = [root] { return root; };
        const char* args[] = {"morvelan"};
        if (!app.InitInstance(1, args)) {
            std::fprintf(stderr, "the program did not start\n");
            return 1;
        }
        CMainFrame& frame = *app.m_pFrame;
        frame.resize(1200, 800);
        frame.show();
        QAction* open = frame.Action(ID_FILE_OPEN);
        auto openOnce = [&] {
            // The operator's way: the file dialog comes up, the path goes into its name field, Return.
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
                if (!name || !name->isVisible())
                    return;
                answer.stop();
                name->setText(QString::fromStdString(project));
                QTest::keyClick(name, Qt::Key_Return);
            });
            answer.start(0);
            open->trigger();
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        for (int i = 0; i < kWarmUpOpens; ++i)
            openOnce();
        if (frame.Doc().StationCount() == 0) {
            std::fprintf(stderr, "the project did not open\n");
            return 1;
        }
        const Memory before = Measure();
        for (int i = 0; i < opens; ++i)
            openOnce();
        const Memory after = Measure();
        const double heapPerOpen = (after.heapBytes - before.heapBytes) / opens;
        const double residentPerOpen = (after.residentBytes - before.residentBytes) / opens;
        std::printf("%d opens of %s after %d to warm up\n", opens, "samples/demo.mvl",
                    kWarmUpOpens);
        std::printf("heap in use: %.0f kB -> %.0f kB, %+.0f bytes per open (goal under %.0f)\n",
                    before.heapBytes / 1024, after.heapBytes / 1024, heapPerOpen,
                    kGoalBytesPerOpen);
        std::printf("resident:    %.0f kB -> %.0f kB, %+.0f bytes per open\n",
                    before.residentBytes / 1024, after.residentBytes / 1024, residentPerOpen);
        if (heapPerOpen >= kGoalBytesPerOpen) {
            std::printf("goal missed\n");
            result = 1;
        }
        app.ExitInstance();
    }
    xui::setMessagePresenter(nullptr);
    fs::remove_all(root);
    return result;
}
