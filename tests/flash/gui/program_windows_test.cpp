// The real X740Flash with a display: its History and Check windows on a private X server, closed
// from the keyboard (Tab to OK and Space, or Enter alone, as real keys), and displays Qt cannot
// start on (nobody serves them, a screen the server does not have, a Wayland display only).
#include "tests/flash/loader/run_program.h"
#include "tests/test_paths.h"
#include "tests/xvfb/x_grab.h"
#include "tests/xvfb/x_keys.h"
#include "tests/xvfb/xvfb_session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <future>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using flashtest::ProgramRun;

const std::string kBanner = "\nX740 Loader 1.0.0\n-------------------------\n";
const std::string kReady = "\nReady\n Press any key\n";
constexpr std::uint32_t kTab = 0xff09;
constexpr std::uint32_t kSpace = 0x20;

using Environment = std::vector<std::pair<std::string, std::string>>;

std::future<ProgramRun> Start(const flashtest::ScratchFolder& folder,
                              const std::vector<std::string>& args, const std::string& display,
                              const Environment& more = {}) {
    flashtest::ProgramOptions options;
    options.folder = folder.path();
    options.timeoutMs = 30000;
    // Qt picks its platform itself, as it does for the operator; a session without a runtime
    // folder (XDG_RUNTIME_DIR unset).
    options.env = {{"DISPLAY", display},     {"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", ""},
                   {"XDG_SESSION_TYPE", ""}, {"XAUTHORITY", ""},      {"TMPDIR", folder.path()},
                   {"XDG_RUNTIME_DIR", ""}};
    for (const auto& [name, value] : more) {
        options.env.emplace_back(name, value);
    }
    return std::async(std::launch::async, [options, args] {
        return flashtest::RunProgram(mvtest::ProgramDir() + "/X740Flash", args, options);
    });
}

TEST(FlashProgramWindows, HistoryAndCheckEndWithReadyAfterOkByKeys) {
    MV_REQUIRE_XVFB();
    for (const char* option : {"-HISTORY", "-CHK"}) {
        // The list has the focus: Tab to OK and Space presses it, or Enter presses the
        // default button, OK.
        for (const bool enter : {false, true}) {
            SCOPED_TRACE(std::string(option) + (enter ? " Enter" : " Tab Space"));
            const flashtest::ScratchFolder folder;
            auto run = Start(folder, {option}, mvtest::XvfbSession::Display());
            const QString title = std::string(option) == "-CHK" ? "Check" : "History";
            const std::uint32_t window = mvtest::WaitForXWindow(title, 20000);
            EXPECT_NE(window, 0u);
            if (enter) {
                EXPECT_TRUE(mvtest::TypeXStrokes(window, {{mvtest::xk::kReturn, {}}}));
            } else {
                EXPECT_TRUE(mvtest::PressXKey(window, kTab, 0));
                EXPECT_TRUE(mvtest::PressXKey(window, kSpace, 0));
            }
            const ProgramRun ended = run.get();
            EXPECT_EQ(ended.exitCode, 0) << ended.output;
            EXPECT_EQ(ended.output, kBanner + kReady);
            // Nothing is left in $TMPDIR but the log.
            std::vector<std::string> left;
            for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
                left.push_back(entry.path().filename().string());
            }
            EXPECT_EQ(left, std::vector<std::string>{"X740Flash_Log.txt"});
        }
    }
}

// Both windows in their console form, as the run prints them without a display.
void ExpectConsoleForms(const std::string& display, const Environment& more) {
    const flashtest::ScratchFolder folder;
    const ProgramRun history = Start(folder, {"-HISTORY"}, display, more).get();
    EXPECT_EQ(history.exitCode, 0);
    EXPECT_EQ(history.output, kBanner + "History\n1.00      September 2003        \n" + kReady);
    const ProgramRun check = Start(folder, {"-CHK"}, display, more).get();
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.output, kBanner + "END\nEND\n" + kReady);
}

TEST(FlashProgramWindows, DisplaysQtCannotStartOnFallBackToTheConsole) {
    // A display number with neither a socket nor a lock file: no server answers there.
    int number = 4000;
    while (::access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0 ||
           ::access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0) {
        ++number;
    }
    {
        SCOPED_TRACE("display nobody serves");
        ExpectConsoleForms(":" + std::to_string(number), {});
    }
    // Only a Wayland display is named: Qt picks X all the same, or a Wayland it cannot use.
    for (const char* session : {"", "wayland"}) {
        SCOPED_TRACE(std::string("Wayland display only, session type ") + session);
        ExpectConsoleForms("", {{"WAYLAND_DISPLAY", "wayland-" + std::to_string(number)},
                                {"XDG_SESSION_TYPE", session}});
    }
    if (mvtest::XvfbSession::Start()) {
        SCOPED_TRACE("a screen the X server does not have");
        ExpectConsoleForms(mvtest::XvfbSession::Display() + ".3", {});
    }
}

} // namespace
