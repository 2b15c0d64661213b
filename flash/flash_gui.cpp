#include "flash/flash_gui.h"

#include <QApplication>
#include <QGuiApplication>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace flash {

namespace {

HistoryDialogFn g_HistoryDialog = nullptr;
CheckDialogFn g_CheckDialog = nullptr;
// The one QApplication, made by the first window and ended by the WindowSession.
std::unique_ptr<QApplication> g_Application;

// Exit status of the trial when Qt could not start its platform.
constexpr int kNoPlatform = 3;

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool PlatformIs(const char* platform, const char* name) {
    return std::strncmp(platform, name, std::strlen(name)) == 0;
}

void EndTrialOnFatal(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type == QtFatalMsg) {
        ::_exit(kNoPlatform);
    }
}

// Whether Qt starts its window system here. Where the platform Qt picks cannot start (no
// server behind DISPLAY, a screen the X server does not have, a Wayland display Qt cannot
// use or does not pick at all) Qt ends the program on the spot, so a child process with the
// same environment and arguments tries it first.
bool QtPlatformStarts(int argc, char** argv) {
    const pid_t child = ::fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        // Qt's complaints stay out of the console: the run prints its console form instead.
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            ::dup2(null, STDERR_FILENO);
        }
        ::unsetenv("SESSION_MANAGER"); // the trial is no session client
        qInstallMessageHandler(&EndTrialOnFatal);
        int trialArgc = argc;
        const QGuiApplication trial(trialArgc, argv);
        ::_exit(0); // no exit handlers, no buffers of the parent written twice
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void EnsureApplication(int& argc, char** argv) {
    if (!QApplication::instance()) {
        g_Application = std::make_unique<QApplication>(argc, argv);
    }
}

} // namespace

bool HasDisplay(int argc, char** argv) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && (PlatformIs(platform, "offscreen") || PlatformIs(platform, "minimal"))) {
        return false;
    }
    if (QGuiApplication::instance()) {
        return true; // started by an earlier window
    }
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
        return false;
    }
    return QtPlatformStarts(argc, argv);
}

void SetHistoryDialog(HistoryDialogFn dialog) {
    g_HistoryDialog = dialog;
}

void SetCheckDialog(CheckDialogFn dialog) {
    g_CheckDialog = dialog;
}

bool ShowHistoryWindow(int& argc, char** argv, const HistoryContent& content) {
    if (!g_HistoryDialog || !HasDisplay(argc, argv)) {
        return false;
    }
    EnsureApplication(argc, argv);
    g_HistoryDialog(content);
    return true;
}

bool ShowCheckWindow(int& argc, char** argv, CX740FlashApp& app) {
    if (!g_CheckDialog || !HasDisplay(argc, argv)) {
        return false;
    }
    EnsureApplication(argc, argv);
    g_CheckDialog(app);
    return true;
}

WindowSession::~WindowSession() {
    g_Application.reset();
}

} // namespace flash
