// What a day of work leaves behind in the program (offscreen, over a copy of the sample
// installation): the sample project opened again and again with File > Open in the real main
// frame, its path put into the real file dialog's name field and Return pressed; then the
// service panel loaded, run over a link to the simulated station on loopback, closed with its
// OK button and unloaded, again and again, as the online controller dialog hands over to it.
// For each it prints the heap in use (glibc's count of the blocks handed out and not freed)
// and the resident size per round, after a warm-up that fills the caches meant to fill once
// (fonts, glyphs, pictures). Goal: the heap grows by less than 512 bytes per round; "goal
// missed" and exit status 1 when it grows more.
//   QT_QPA_PLATFORM=offscreen memory_bench [opens, default 400] [panel runs, default 100]
#include "bench/bench_program.h"
#include "bench/bench_station.h"
#include "bench/bench_support.h"
#include "morvelan/core/command_ids.h"
#include "morvelan/online/service_library.h"
#include "platform/settings_store.h"
#include "portwire/include/Portwire.h"
#include "xui/message_dlg.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kWarmUpOpens = 30;
constexpr int kWarmUpPanelRuns = 10;
constexpr double kGoalBytesPerRound = 512.0;
constexpr std::uint32_t kLoopback = 0x7F000001;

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

// Runs `round` `warmUp` times and then `rounds` times more, and prints what the measured rounds
// left behind; false when the heap grew past the goal.
bool MeasureRounds(const char* what, int warmUp, int rounds, const std::function<void()>& round) {
    for (int i = 0; i < warmUp; ++i)
        round();
    const Memory before = Measure();
    for (int i = 0; i < rounds; ++i)
        round();
    const Memory after = Measure();
    const double heapPerRound = (after.heapBytes - before.heapBytes) / rounds;
    const double residentPerRound = (after.residentBytes - before.residentBytes) / rounds;
    std::printf("%s: %d rounds after %d to warm up\n", what, rounds, warmUp);
    std::printf("  heap in use: %.0f kB -> %.0f kB, %+.0f bytes per round (goal under %.0f)\n",
                before.heapBytes / 1024, after.heapBytes / 1024, heapPerRound,
                kGoalBytesPerRound);
    std::printf("  resident:    %.0f kB -> %.0f kB, %+.0f bytes per round\n",
                before.residentBytes / 1024, after.residentBytes / 1024, residentPerRound);
    std::fflush(stdout);
    if (heapPerRound < kGoalBytesPerRound)
        return true;
    std::printf("  goal missed\n");
    return false;
}

// Answers each modal window of the application once, as soon as `act` can (it returns true
// then), for as long as it lives.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<bool(QWidget*)> act) {
        QObject::connect(&timer_, &QTimer::timeout, [this, act = std::move(act)] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != answered_ && act(modal))
                answered_ = modal;
        });
        timer_.start(1);
    }

private:
    QTimer timer_;
    QPointer<QWidget> answered_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    const int opens = bench::NumberArgument(argc > 1 ? argv[1] : nullptr, 400);
    const int panelRuns = bench::NumberArgument(argc > 2 ? argv[2] : nullptr, 100);
    const std::string root = bench::MakeScratchFolder("mv-memory-bench");
    if (root.empty())
        return 1;
    bench::UseSampleCopy(root, MV_SAMPLE_DATA);
    bench::PrintMessages();
    const std::string project = root + "/prog/samples/demo.mvl";

    bool met = true;
    {
        CMorvelanApp app;
        CMainFrame* started = bench::StartProgram(app, root, 1200, 800);
        if (!started)
            return 1;
        CMainFrame& frame = *started;
        frame.show();

        // The operator's way: the file dialog comes up, the path goes into its name field, Return.
        const ModalAnswer fileDialog([&project](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
            if (!name || !name->isVisible())
                return false;
            name->setText(QString::fromStdString(project));
            QTest::keyClick(name, Qt::Key_Return);
            return true;
        });
        QAction* open = frame.Action(ID_FILE_OPEN);
        met = MeasureRounds("File > Open of samples/demo.mvl", kWarmUpOpens, opens, [&] {
                  open->trigger();
                  QApplication::processEvents();
                  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
              }) && met;
        if (frame.Doc().StationCount() == 0) {
            std::fprintf(stderr, "the project did not open\n");
            return 1;
        }

        bench::BenchStation station("default");
        if (!station.Start("memory_bench"))
            return 1;
        int link = static_cast<int>(A_OpenNet(kLoopback, station.server.port()));
        // The panel is closed with its OK button (control 1) once it has come up.
        const ModalAnswer panel([](QWidget* modal) {
            for (auto* button : modal->findChildren<QWidget*>()) {
                if (button->property("mvControlId").toInt() == 1 && button->isEnabled() &&
                    button->isVisible()) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    return true;
                }
            }
            return false;
        });
        const std::string folder = mv::programFolder();
        met = MeasureRounds("X740Panel loaded, run and unloaded", kWarmUpPanelRuns, panelRuns, [&] {
                  const std::string failed = morvelan::CallServiceLibrary(
                      folder, "X740Panel", "StartDLL2", [&link](void* entry) {
                          reinterpret_cast<void (*)(int*)>(entry)(&link);
                      });
                  if (!failed.empty())
                      std::fprintf(stderr, "%s\n", failed.c_str());
                  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
              }) && met;
        A_Close(static_cast<LinkHandle>(link));
        app.ExitInstance();
    }
    xui::setMessagePresenter(nullptr);
    fs::remove_all(root);
    return met ? 0 : 1;
}
