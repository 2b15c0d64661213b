// The X740Flash program itself, run as the operator runs it: piped and on a terminal.
#include "tests/flash/loader/run_program.h"
#include "tests/test_paths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <regex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using flashtest::ProgramOptions;
using flashtest::ProgramRun;
using flashtest::RunProgram;
using flashtest::ScratchFolder;

// Every run that gets past its arguments prints this banner first, so the tests check outputs as
// kBanner plus what follows; a run stopped by an unknown option prints none.
const std::string kBanner = "\nX740 Loader 1.0.0\n-------------------------\n";
const std::string kReady = "\nReady\n Press any key\n";

// Runs the built X740Flash binary from mvtest::ProgramDir() as a child process. Each test gets its
// own ScratchFolder, which is both the run folder and $TMPDIR, so the log and any work folders
// land there and are gone after the test.
class ProgramTest : public ::testing::Test {
protected:
    // With no input the pipe ends at once, and the tests rely on that end of input to close the
    // closing key wait instead of sending a key.
    ProgramRun Run(const std::vector<std::string>& args, std::string input = {},
                   bool terminal = false) {
        return Run(args, Options(std::move(input), terminal));
    }
    ProgramRun Run(const std::vector<std::string>& args, const ProgramOptions& options) {
        return RunProgram(mvtest::ProgramDir() + "/X740Flash", args, options);
    }
    // Piped runs tie their input to nothing. On a terminal the input is tied to the text "Press
    // any key" through inputAfter, so the tests that pass a key on a terminal hand it to the final
    // key wait.
    ProgramOptions Options(std::string input = {}, bool terminal = false) {
        ProgramOptions options;
        options.folder = folder.path();
        options.input = std::move(input);
        options.terminal = terminal;
        options.inputAfter = terminal ? "Press any key" : "";
        // No display, and COM ports that lead nowhere: nothing outside the test is touched.
        options.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"TMPDIR", folder.path()}};
        // These are all the COM numbers the tests open. Each one names a file that does not exist,
        // so opening COM7 ends in "Open 0x200". UpdateWaitTest appends a further PORTWIRE_COM1
        // entry after these.
        for (int n : {1, 3, 7, 12, 255}) {
            options.env.emplace_back("PORTWIRE_COM" + std::to_string(n),
                                     folder.file("no-such-port"));
        }
        return options;
    }
    // The log is written to the run folder, and it is appended to across runs within one test.
    std::string Log() { return folder.read("X740Flash_Log.txt"); }

    ScratchFolder folder;
};

// rfind(..., 0) == 0 is a prefix test, so the output must start with the banner and the NAME
// heading. A run with no arguments exits 1 and creates no log file.
TEST_F(ProgramTest, WithoutArgumentsShowsBannerUsageAndReadyWithoutLog) {
    const ProgramRun run = Run({});
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.output.rfind(kBanner + "NAME\n     x740flash  -  download", 0), 0u) << run.output;
    EXPECT_NE(run.output.find("     /COM:Port\n         Portnumber of serialport to use for data "
                              "transfer\n\n     /IPC:IP-Address\n"),
              std::string::npos);
    EXPECT_NE(run.output.find("         Example: /F:\"C:\\Software\\X740\\@PLC-X741-En Version "
                              "2.2.0.ZIP\"\n\n     /STARTFTP\n         This Parameter will "
                              "start the FTP-Server of the X740\n\n" +
                              kReady),
              std::string::npos);
    // On a pipe the output carries no ANSI escapes; TerminalGetsColoursColumnAndKeyWithoutEcho
    // checks the escapes on a terminal.
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << "no colours on a pipe";
    EXPECT_FALSE(folder.exists("X740Flash_Log.txt"));
}

// In each case, expected only has to appear somewhere in the output, and args[0] labels a failure.
TEST_F(ProgramTest, OptionCasesAndComValues) {
    struct Case {
        std::vector<std::string> args;
        std::string expected; // in the output
        int exitCode;
    };
    const std::vector<Case> cases = {
        // Case matters, and the key wait still ends at the end of input.
        {{"/nokey"}, "\nError : Unkown Parameter nokey\n\n" + kReady, 1},
        {{"-DEFX"}, "Error : Unkown Parameter DEFX\n", 1},
        {{"-COM:"}, "Error : Unkown Parameter COM:\n", 1},
        {{"-COM:256"}, "Error : Unkown Parameter COM:256\n", 1},
        {{"-COM:1x"}, "Error : Unkown Parameter COM:1x\n", 1},
        {{"-COM:12", "-IPD:10.1.1.1"}, "Opening Port COM12: ", 1},
        {{"-COM:255", "-IPD:10.1.1.1"}, "Opening Port COM255: ", 1},
        {{"-COM:3"}, kBanner + "Nothing to do\n\nError : Nothing to do\n\n" + kReady, 1},
        // Options after an unknown one are not read (NOKEY would end the run at once).
        {{"file.zip", "-BAD", "-NOKEY"}, "Error : Unkown Parameter BAD\n\n" + kReady, 1},
        // COM 0 with IPD but no IPC: nothing to reach.
        {{"-IPD:10.1.1.1", "-NOKEY"}, "Nothing to do\n", 1},
        // An update run wants IPC first.
        {{"-F:fw.zip", "-NOKEY"}, "Error : No IPC defined\n", 1},
        // The caution prompt is not skipped by NOKEY; "no" ends the run without a message.
        {{"-F:fw.zip", "-IPC:127.0.0.1", "-NOKEY"},
         "Do you want to continue ? (Y/N)\n" + kReady,
         0},
    };
    // Each case is a separate process run in the same scratch folder, so any log left by one case
    // is still there for the next.
    for (const Case& c : cases) {
        const ProgramRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args[0];
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.args[0] << ":\n"
                                                                  << run.output;
    }
    // No banner before an unknown option.
    EXPECT_EQ(Run({"-FTPX", "-x"}).output.find("X740 Loader"), std::string::npos);
}

// "Opening Port COM7: " is 19 characters, so 55 - 19 = 36 blanks move " -> Error" to just past
// column 55. This matches the terminal form, where ESC[56G jumps to column 56.
TEST_F(ProgramTest, PlainOutputReachesTheResultColumnWithBlanks) {
    const ProgramRun run = Run({"-COM:7", "-IPD:10.1.1.1"});
    const std::string row = "Opening Port COM7: " + std::string(55 - 19, ' ') + " -> Error\n";
    EXPECT_EQ(run.output, kBanner + row + "\nError : Open 0x200\n\n" + kReady);
    EXPECT_EQ(run.exitCode, 1);
}

TEST_F(ProgramTest, TerminalGetsColoursColumnAndKeyWithoutEcho) {
    // On a terminal, lines end in \r\n, ESC[91m colours errors, ESC[0m resets the colour, and the
    // column is reached with a cursor move instead of blanks.
    const ProgramRun run = Run({"-COM:7", "-IPD:10.1.1.1"}, "k", true);
    EXPECT_NE(run.output.find("Opening Port COM7: \x1b[56G\x1b[91m -> Error\r\n\x1b[0m"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("\x1b[91m\r\nError : \x1b[0mOpen 0x200"), std::string::npos);
    // The key ends the wait and is not echoed.
    EXPECT_EQ(run.exitCode, 1);
    const std::size_t ready = run.output.find("Press any key");
    ASSERT_NE(ready, std::string::npos);
    // 13 is the length of "Press any key", so this searches only the text after the prompt for an
    // echoed 'k'.
    EXPECT_EQ(run.output.find('k', ready + 13), std::string::npos) << run.output;

    // The usage headings and option names are set in ESC[97m on a terminal.
    const ProgramRun usage = Run({}, "k", true);
    EXPECT_NE(usage.output.find("\x1b[97mNAME\r\n\x1b[0m"), std::string::npos);
    EXPECT_NE(usage.output.find("\x1b[97m     /COM:\x1b[0mPort\r\n"), std::string::npos);
}

// Good files include CRLF endings, a missing final newline, extra lines after the third, and
// non-dotted-quad numeric forms. Bad files include an all-ones mask, a missing third line, a line
// too long, a trailing blank, an empty line, and an octet of 256.
TEST_F(ProgramTest, IpFilesAreCheckedBeforeTheBanner) {
    struct Case {
        std::string file;
        bool good;
    };
    const std::vector<Case> cases = {
        {"10.10.12.6\n255.255.0.0\n10.10.254.254\n", true},
        {"10.10.12.6\r\n255.255.0.0\r\n10.10.254.254\r\n", true},
        {"10.10.12.6\n255.255.0.0\n10.10.254.254", true},
        {"10.10.12.6\n255.255.0.0\n10.10.254.254\nanything\n", true},
        {"0x0a.012.3\n255.255\n10\n", true},
        {"10.10.12.6\n255.255.255.255\n10.10.254.254\n", false},
        {"10.10.12.6\n255.255.0.0\n", false},
        {"10.10.12.6\n255.255.0.0\n010.010.254.0254\n", false}, // 16 characters
        {"10.10.12.6\n255.255.0.0\n10.10.254.254 \n", false},
        {"10.10.12.6\n\n10.10.254.254\n", false},
        {"10.10.12.256\n255.255.0.0\n10.10.254.254\n", false},
    };
    for (const Case& c : cases) {
        folder.write("ipc.cfg", c.file);
        folder.write("ipd.cfg", c.file);
        // With IPC read, an update run asks for the go-ahead; with IPD, the COM port opens.
        const ProgramRun fc = Run({"-FC", "-F:fw.zip", "-NOKEY"});
        const ProgramRun fd = Run({"-FD", "-COM:7", "-NOKEY"});
        if (c.good) {
            EXPECT_NE(fc.output.find(kBanner + "----"), std::string::npos) << c.file;
            EXPECT_EQ(fc.exitCode, 0);
            EXPECT_NE(fd.output.find(kBanner + "Opening Port COM7: "), std::string::npos) << c.file;
        } else {
            // A bad file leaves only the error and the key wait in the output, with no banner, so
            // the files are read before anything else is printed.
            EXPECT_EQ(fc.output, "\nError : Error reading file ipc.cfg\n" + kReady) << c.file;
            EXPECT_EQ(fd.output, "\nError : Error reading file ipd.cfg\n" + kReady) << c.file;
        }
    }
    // A missing ipc.cfg gives the same message as a malformed one.
    std::remove(folder.file("ipc.cfg").c_str());
    EXPECT_EQ(Run({"-FC"}).output, "\nError : Error reading file ipc.cfg\n" + kReady);
}

TEST_F(ProgramTest, RunsAppendToTheLog) {
    Run({"-COM:7", "-IPD:10.1.1.1"});
    Run({"-HISTORY", "-NOKEY"});
    const std::string log = Log();
    // Each run appends a blank line, a stamp line (dd.mm.yyyy, two blanks, time, four blanks,
    // Start) and its command line with a trailing blank. The log writes "Error:" without the
    // console's space. regex_match requires the whole log to match, so the HISTORY run adds
    // nothing more.
    const std::string stamp = R"(\d\d\.\d\d\.\d{4}  \d\d:\d\d:\d\d    Start\n)";
    const std::regex expected("\n" + stamp + R"(\S*X740Flash -COM:7 -IPD:10\.1\.1\.1 \n)" +
                              "Opening Port COM7: \nError: Open 0x200\n\n" + "\n" + stamp +
                              R"(\S*X740Flash -HISTORY -NOKEY \n)");
    EXPECT_TRUE(std::regex_match(log, expected)) << log;
}

// With DISPLAY and WAYLAND_DISPLAY empty, the History window is printed as text, and its content
// does not go to the log.
TEST_F(ProgramTest, HistoryWithoutDisplayGoesToStandardOutput) {
    const ProgramRun run = Run({"-HISTORY"});
    EXPECT_EQ(run.output, kBanner + "History\n1.00      September 2003        \n" + kReady);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Log().find("History"), std::string::npos);
}

// An argument is taken as the firmware file only when that file exists; otherwise it is reported
// as an unknown parameter. An existing file moves the run on to its IPC check.
TEST_F(ProgramTest, AbsolutePathOfAFileIsAFileArgument) {
    folder.write("fw.zip", "PK");
    const ProgramRun run = Run({folder.file("fw.zip"), "-NOKEY"});
    EXPECT_NE(run.output.find("Error : No IPC defined"), std::string::npos) << run.output;
    const ProgramRun missing = Run({folder.file("missing.zip"), "-NOKEY"});
    EXPECT_NE(missing.output.find("Unkown Parameter "), std::string::npos);
}

// The work folders below the test's $TMPDIR.
std::vector<std::string> WorkFolders(const std::string& base) {
    std::vector<std::string> found;
    if (DIR* dir = ::opendir(base.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (std::string(entry->d_name).rfind("X740Flash.", 0) == 0) {
                found.push_back(entry->d_name);
            }
        }
        ::closedir(dir);
    }
    return found;
}

// A serial line nobody answers: the update run waits there for the boot loader's prompt.
class SilentLine {
public:
    // The slave path is set only when grantpt and unlockpt both succeed; otherwise it stays empty,
    // which UpdateWaitTest::SetUp asserts against. Nothing ever reads or writes the master, so a
    // program on the slave waits forever for the boot loader's prompt.
    SilentLine() : m_Master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        if (m_Master >= 0 && ::grantpt(m_Master) == 0 && ::unlockpt(m_Master) == 0) {
            m_Slave = ::ptsname(m_Master);
        }
    }
    ~SilentLine() {
        if (m_Master >= 0) {
            ::close(m_Master);
        }
    }
    // Copying is deleted because the master descriptor is closed in the destructor and must be
    // closed exactly once.
    SilentLine(const SilentLine&) = delete;
    SilentLine& operator=(const SilentLine&) = delete;
    const std::string& path() const { return m_Slave; }

private:
    int m_Master;
    std::string m_Slave;
};

class UpdateWaitTest : public ProgramTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(line.path().empty());
        // A firmware archive with the one file the run reads before it waits.
        const std::string src = folder.file("src");
        // fw.zip holds only Firmware-Binaries/ftpserv.bin. The staging folder "src" is removed
        // afterwards, and its name does not start with "X740Flash." in any case.
        const std::string make =
            "mkdir -p '" + src + "/Firmware-Binaries' && printf FTPSERVER > '" + src +
            "/Firmware-Binaries/ftpserv.bin' && cd '" + src +
            "' && /usr/bin/python3 -c \"import zipfile,sys\n"
            "z=zipfile.ZipFile(sys.argv[1],'w')\nz.write('Firmware-Binaries/ftpserv.bin')\n"
            "z.close()\" '" + folder.file("fw.zip") + "' && rm -r '" + src + "'";
        ASSERT_EQ(std::system(make.c_str()), 0);
    }
    // The update run, ended by the signal once it waits for the controller.
    ProgramRun Interrupted(int signal) {
        // The "Y" answers the caution prompt, so the run goes on to unpack and wait. The signal is
        // sent once "Waiting for X740" appears, by which time ftpserv.bin is unpacked.
        ProgramOptions options = Options("Y");
        options.env.emplace_back("PORTWIRE_COM1", line.path());
        options.signal = signal;
        options.signalAfter = "Waiting for X740";
        return Run({"-COM:1", "-IPC:127.0.0.1", "-F:fw.zip"}, options);
    }

    SilentLine line;
};

TEST_F(UpdateWaitTest, StoppedWhileWaitingLeavesNoUnpackedFirmware) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const ProgramRun run = Interrupted(signal);
        EXPECT_EQ(run.signal, signal) << run.output;
        EXPECT_NE(run.output.find("Waiting for X740"), std::string::npos) << run.output;
        // After each catchable signal, no X740Flash.* folder may be left in $TMPDIR.
        EXPECT_EQ(WorkFolders(folder.path()), std::vector<std::string>()) << strsignal(signal);
    }
}

TEST_F(UpdateWaitTest, FoldersOfKilledRunsAreRemovedByTheNextRun) {
    // A run killed outright cannot clear up: its folder stays, with the unpacked firmware.
    const ProgramRun killed = Interrupted(SIGKILL);
    EXPECT_EQ(killed.signal, SIGKILL) << killed.output;
    const std::vector<std::string> left = WorkFolders(folder.path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(folder.exists(left[0] + "/Firmware-Binaries/ftpserv.bin"));
    // The folder of a run still going on (its lock held here) is left alone.
    const std::string running = "X740Flash." + std::to_string(::getpid()) + ".Zz09Aa";
    ASSERT_EQ(::mkdir(folder.file(running).c_str(), 0700), 0);
    folder.write(running + "/keep.bin", "firmware");
    const int lock = ::open(folder.file(running + "/.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    // Any later run removes the killed one's folder, whatever it does.
    const ProgramRun next = Run({"-COM:3", "-CLEAR"});
    EXPECT_EQ(next.exitCode, 1) << next.output;
    EXPECT_EQ(WorkFolders(folder.path()), std::vector<std::string>{running});
    EXPECT_EQ(folder.read(running + "/keep.bin"), "firmware");
    ::close(lock);
}

} // namespace
