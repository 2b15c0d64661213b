// The suite as a desktop user finds it after `cmake --install` into a fresh prefix: the
// launchers in bin, the program started through its launcher with the sample project, the
// loader run where the user stands, the desktop entry, the project file type and the icons;
// and an ordinary user of an installation owned by root, whose kept project and masks live in
// the per-user data folder.
#include "tests/flash/loader/run_program.h"
#include "tests/sim/boot_loader.h"
#include "tests/sim/pty_station_server.h"
#include "tests/sim/station.h"
#include "tests/test_paths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using flashtest::ScratchFolder;

constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int kProgramTimeMs = 60000;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The width and height a PNG file's header gives; 0 x 0 for anything that is no PNG.
std::pair<unsigned, unsigned> PngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(0, 16, std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16)) != 0)
        return {0, 0};
    auto be32 = [&](std::size_t at) {
        unsigned v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

// Installs the suite into scratch/prefix; the install's output on failure.
std::string Install(const ScratchFolder& scratch) {
    const std::string install = Quoted(MV_CMAKE_COMMAND) + " --install " + Quoted(MV_BUILD_DIR) +
                                " --prefix " + Quoted(scratch.file("prefix")) + " > " +
                                Quoted(scratch.file("install.log")) + " 2>&1";
    return std::system(install.c_str()) == 0 ? std::string() : ReadAll(scratch.file("install.log"));
}

// The user an ordinary user's run switches to (nobody).
constexpr uid_t kOrdinaryUser = 65534;
constexpr gid_t kOrdinaryGroup = 65534;

// Waits for a child to end, at most kProgramTimeMs; a child that does not end (a message nobody
// answers) is killed. True when it ended by itself.
bool WaitForEnd(pid_t child, int& status) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    bool ended = true;
    if (pidfd >= 0) {
        pollfd done{pidfd, POLLIN, 0};
        ended = ::poll(&done, 1, kProgramTimeMs) == 1;
        ::close(pidfd);
    }
    if (!ended)
        ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return ended;
}

// Runs the installed program through its launcher with `home` as its home, offscreen, with an
// optional project (as the ordinary user when asked); once `watched` has been read, a
// termination request ends it as Exit does. False when the file was not read or the program
// did not end well.
::testing::AssertionResult RunInstalledProgram(const fs::path& prefix, const std::string& home,
                                               const fs::path& watched, const char* project,
                                               bool asOrdinaryUser = false) {
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0 || ::inotify_add_watch(watch, watched.c_str(), IN_CLOSE_NOWRITE) < 0)
        return ::testing::AssertionFailure() << "cannot watch " << watched;
    const pid_t child = ::fork();
    if (child == 0) {
        const int out =
            ::open((home + "/output.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(out, 1);
        ::dup2(out, 2);
        if (::chdir(home.c_str()) != 0)
            ::_exit(126);
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
            ::setenv(name, home.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("MORVELAN_USER_REG", (home + "/user.reg").c_str(), 1);
        for (const char* name : {"MORVELAN_MACHINE_REG", "XDG_DATA_HOME"})
            ::unsetenv(name);
        const std::string launcher = (prefix / "bin/morvelan").string();
        const std::string uid = "--reuid=" + std::to_string(kOrdinaryUser);
        const std::string gid = "--regid=" + std::to_string(kOrdinaryGroup);
        if (asOrdinaryUser)
            ::execl("/usr/bin/setpriv", "setpriv", uid.c_str(), gid.c_str(), "--clear-groups",
                    launcher.c_str(), project, static_cast<char*>(nullptr));
        else
            ::execl(launcher.c_str(), "morvelan", project, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    pollfd read{watch, POLLIN, 0};
    const bool seen = ::poll(&read, 1, kProgramTimeMs) == 1;
    ::close(watch);
    ::kill(child, SIGTERM);
    int status = 0;
    if (!WaitForEnd(child, status))
        return ::testing::AssertionFailure() << "the program did not end";
    if (!seen)
        return ::testing::AssertionFailure() << watched << " was not read";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ::testing::AssertionFailure() << ReadAll(home + "/output.txt");
    return ::testing::AssertionSuccess();
}

TEST(InstalledSuite, AsADesktopUserFindsIt) {
    ScratchFolder scratch;
    const fs::path prefix = scratch.file("prefix");
    ASSERT_EQ(Install(scratch), "");
    const fs::path folder = prefix / "lib/morvelan";

    // Both programs are on the PATH as links into the program folder.
    for (const char* program : {"morvelan", "X740Flash"}) {
        const fs::path link = prefix / "bin" / program;
        ASSERT_TRUE(fs::is_symlink(link)) << link;
        EXPECT_EQ(fs::canonical(link), fs::canonical(folder / program));
    }

    // The desktop entry names the launcher and the icon; the file type names the same icon.
    const fs::path entry = prefix / "share/applications/morvelan.desktop";
    const std::string desktop = ReadAll(entry);
    EXPECT_NE(desktop.find("\nExec=morvelan %f\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("\nIcon=morvelan\n"), std::string::npos) << desktop;
    EXPECT_NE(ReadAll(prefix / "share/mime/packages/morvelan.xml").find("<icon name=\"morvelan\"/>"),
              std::string::npos);
    if (std::system("command -v desktop-file-validate > /dev/null 2>&1") == 0) {
        const std::string validate = "desktop-file-validate " + Quoted(entry) + " > " +
                                     Quoted(scratch.file("validate.log")) + " 2>&1";
        EXPECT_EQ(std::system(validate.c_str()), 0) << ReadAll(scratch.file("validate.log"));
    } else {
        std::printf("desktop-file-validate is not installed: the entry is not validated\n");
    }
    // The icons: PNG files of their sizes, the picture the program shows as its window icon.
    EXPECT_FALSE(fs::exists(prefix / "share/pixmaps/morvelan.bmp"));
    for (int size : kIconSizes) {
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        const std::string icon = ReadAll(prefix / "share/icons/hicolor" / dir / "apps/morvelan.png");
        EXPECT_EQ(PngSize(icon), std::make_pair(unsigned(size), unsigned(size))) << dir;
        EXPECT_EQ(icon, ReadAll(folder / ("icons/morvelan-" + std::to_string(size) + ".png")));
    }

    // The loader runs where the user stands: its log goes there.
    flashtest::ProgramOptions loader;
    loader.folder = scratch.path();
    loader.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    const flashtest::ProgramRun run =
        flashtest::RunProgram((prefix / "bin/X740Flash").string(), {"-FC", "-NOKEY"}, loader);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("Error : Error reading file ipc.cfg\n"), std::string::npos)
        << run.output;
    EXPECT_NE(ReadAll(scratch.file("X740Flash_Log.txt")).find("-FC -NOKEY"), std::string::npos);

    // The launcher starts the program offscreen with the sample project. Once the program has
    // read the project, a termination request ends it as Exit does, and the project is its
    // recent file.
    const fs::path project = folder / "samples/demo.mvl";
    const std::string home = scratch.file("home");
    fs::create_directories(home);
    fs::permissions(home, fs::perms::owner_all, fs::perm_options::replace);
    const std::string userStore = home + "/user.reg";
    EXPECT_TRUE(RunInstalledProgram(prefix, home, project, project.c_str()));
    EXPECT_NE(ReadAll(userStore).find("File1=sz:\"" + project.string() + "\""), std::string::npos)
        << ReadAll(userStore);
}

// The README's way to the echo's right: the capability given to the program's own file in the
// program folder (the one in bin is a link), then an ordinary user runs the update that waits
// for the controller with ICMP echo (the boot loader on a pseudo-terminal, the echo from
// 127.0.0.1). Without the right the reason reaches the console and the log.
TEST(InstalledSuite, LoaderWithTheRawSocketRightRunsForAnOrdinaryUser) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a capability and running as another user needs root";
    if (std::system("command -v setcap > /dev/null 2>&1 && command -v setpriv > /dev/null 2>&1"))
        GTEST_SKIP() << "setcap or setpriv is missing";
    ScratchFolder scratch;
    // The ordinary user writes the log where it stands.
    fs::permissions(scratch.path(), fs::perms::all, fs::perm_options::replace);
    ASSERT_EQ(Install(scratch), "");
    const fs::path prefix = scratch.file("prefix");
    const std::string asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups -- ";
    const std::string reach = asUser + "/bin/sh -c " +
                              Quoted("test -x " + (prefix / "bin/X740Flash").string() +
                                     " && test -w " + scratch.path());
    if (std::system(reach.c_str()) != 0)
        GTEST_SKIP() << "the ordinary user cannot reach " << scratch.path();

    x740sim::Station station;
    x740sim::BootLoader boot;
    x740sim::BootSettings settings;
    settings.windowMs = 60000;
    boot.setSettings(settings);
    x740sim::PtyStationServer serial(station);
    serial.setBootLoader(&boot);
    ASSERT_TRUE(serial.start(x740sim::kFirmwareBaud));
    ASSERT_EQ(::chmod(serial.slavePath().c_str(), 0666), 0);
    const char* asan = std::getenv("ASAN_OPTIONS");
    flashtest::ProgramOptions options;
    options.folder = scratch.path();
    options.input = "Y";
    options.timeoutMs = kProgramTimeMs;
    // A program with capabilities cannot be looked into at its exit, so no leak check.
    options.env = {{"DISPLAY", ""},
                   {"WAYLAND_DISPLAY", ""},
                   {"PORTWIRE_COM1", serial.slavePath()},
                   {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"}};
    const auto update = [&] {
        boot.powerOn();
        return flashtest::RunProgram(
            "/usr/bin/setpriv",
            {"--reuid=65534", "--regid=65534", "--clear-groups", "--",
             (prefix / "bin/X740Flash").string(), "-COM:1", "-IPC:127.0.0.1", "-SNC:255.0.0.0",
             "-GWC:127.0.0.254", "app.bin"},
            options);
    };
    const std::string noSocket = "No ICMP socket (";
    const std::string answered = "Connecting to X740 FTP-Server";

    // Without the right (unless the user's group may open ICMP datagram sockets).
    const flashtest::ProgramRun without = update();
    EXPECT_NE(without.output.find("Waiting for X740"), std::string::npos) << without.output;
    if (without.output.find(answered) == std::string::npos) {
        EXPECT_NE(without.output.find(noSocket), std::string::npos) << without.output;
        // The hint names the file the capability is given to, not the link in bin.
        const std::string file = fs::canonical(prefix / "lib/morvelan/X740Flash").string();
        EXPECT_NE(without.output.find("setcap cap_net_raw+ep " + file + ")"), std::string::npos)
            << without.output;
        EXPECT_NE(ReadAll(scratch.file("X740Flash_Log.txt")).find(noSocket), std::string::npos)
            << ReadAll(scratch.file("X740Flash_Log.txt"));
    }

    const fs::path program = prefix / "lib/morvelan/X740Flash";
    const std::string setcap = "setcap cap_net_raw+ep " + Quoted(program) + " > " +
                               Quoted(scratch.file("setcap.log")) + " 2>&1";
    if (std::system(setcap.c_str()) != 0)
        GTEST_SKIP() << "no file capabilities here: " << ReadAll(scratch.file("setcap.log"));
    const flashtest::ProgramRun with = update();
    EXPECT_EQ(with.output.find("error while loading shared libraries"), std::string::npos)
        << with.output;
    EXPECT_EQ(with.output.find(noSocket), std::string::npos) << with.output;
    EXPECT_NE(with.output.find(answered), std::string::npos) << with.output;
}

TEST(InstalledSuite, AnOrdinaryUserOfARootOwnedInstallationKeepsProjectAndMasks) {
    if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "the test cannot switch to an ordinary user (needs root and setpriv)";
    ScratchFolder scratch;
    fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
    ASSERT_EQ(Install(scratch), "");
    const fs::path prefix = scratch.file("prefix");
    const fs::path folder = prefix / "lib/morvelan";
    // The installation keeps the last project.
    std::string ini = ReadAll(folder / "morvelan.ini");
    const std::size_t at = ini.find("LOADLAST=0");
    ASSERT_NE(at, std::string::npos);
    ini.replace(at, 10, "LOADLAST=1");
    std::ofstream(folder / "morvelan.ini", std::ios::binary) << ini;
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    ASSERT_TRUE(st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        << "only root may write into the program folder";

    const std::string home = scratch.file("home");
    fs::create_directories(home);
    ASSERT_EQ(::chown(home.c_str(), kOrdinaryUser, kOrdinaryGroup), 0);
    fs::permissions(home, fs::perms::owner_all, fs::perm_options::replace);
    const fs::path kept = fs::path(home) / ".local/share/Kelvane/Morvelan";

    // Exit with the sample project keeps it, and the masks, in the user's data folder.
    ASSERT_TRUE(RunInstalledProgram(prefix, home, folder / "samples/demo.mvl",
                                    (folder / "samples/demo.mvl").c_str(), true));
    const std::string project = ReadAll(kept / "Config.mvl");
    const std::string masks = ReadAll(kept / "mask.msk");
    EXPECT_NE(project.find("[MAIN]\r\nINFO=Morvelan\r\nModule=2\r\n"), std::string::npos)
        << project << ReadAll(home + "/output.txt");
    EXPECT_EQ(masks.rfind("[M0P0]\r\nID=", 0), 0u) << masks;
    EXPECT_FALSE(fs::exists(folder / "Config.mvl"));
    EXPECT_FALSE(fs::exists(folder / "mask.msk"));
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kOrdinaryUser);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The next start reads the kept project from there, and its Exit keeps the same again.
    ASSERT_TRUE(RunInstalledProgram(prefix, home, kept / "Config.mvl", nullptr, true));
    EXPECT_EQ(ReadAll(kept / "Config.mvl"), project);
    EXPECT_EQ(ReadAll(kept / "mask.msk"), masks);
}

} // namespace
