// Printing through a real print server: a cupsd of the test's own on a private socket, its
// queues writing what they print into files, and a loopback server that accepts and never
// answers. Jobs a queue does not take, queues gone and a server stopped are named in messages;
// the printer chosen last comes back with the next start; a silent server delays neither the
// program's main window nor the print dialog for long.
#include "print_test_util.h"

#include "morvelan/ui/cups_printers.h"
#include "morvelan/ui/print_commands.h"
#include "morvelan/ui/print_select_dlg.h"
#include "xui/qt_text.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPrinter>
#include <QTest>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace morvelan;

constexpr int kServerStartMs = 30000;
constexpr int kJobArrivalMs = 30000;
// Far less than one request of the print service's own time-out (60 s).
constexpr int kMainWindowBoundMs = 30000;

std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <typename Condition> bool WaitFor(Condition done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A print server of the test's own: cupsd with a private configuration, listening on a socket
// in its folder only, its queues handing each job to a backend that writes it into a file.
class PrivateCups {
public:
    PrivateCups() {
        char name[] = "/tmp/mv-cups-XXXXXX";
        root_ = ::mkdtemp(name);
        // The backend runs as the server's user for jobs (lp when started by root).
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
        for (const char* d : {"conf/ppd", "spool", "cache", "state", "log", "bin/backend", "out"})
            fs::create_directories(root_ + "/" + d);
        fs::permissions(root_ + "/out", fs::perms::all);
        fs::create_directory_symlink("/usr/lib/cups/daemon", root_ + "/bin/daemon");
        const std::string backend = root_ + "/bin/backend/mvfile";
        std::ofstream(backend) << "#!/bin/sh\n"
                                  "[ $# -eq 0 ] && { echo 'direct mvfile \"Unknown\" \"File\"'; "
                                  "exit 0; }\n"
                                  "out=\"${DEVICE_URI#mvfile:}\"\n"
                                  "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"$out.part\" "
                                  "&& mv \"$out.part\" \"$out\"\n";
        fs::permissions(backend, fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
        std::ofstream(root_ + "/conf/cupsd.conf")
            << "Listen " << Socket() << "\nLogLevel info\nBrowsing No\nWebInterface No\n"
            << "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
            << "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
            << "  </Limit>\n</Policy>\n";
        std::ofstream files(root_ + "/conf/cups-files.conf");
        files << "ServerRoot " << root_ << "/conf\nServerBin " << root_ << "/bin\n"
              << "RequestRoot " << root_ << "/spool\nTempDir " << root_ << "/spool\n"
              << "CacheDir " << root_ << "/cache\nStateDir " << root_ << "/state\n"
              << "ErrorLog " << root_ << "/log/error_log\nAccessLog " << root_
              << "/log/access_log\nPageLog " << root_ << "/log/page_log\n"
              << "FileDevice No\nSandboxing relaxed\n";
        if (::geteuid() != 0) {
            // An ordinary user's server runs everything as that user.
            if (const passwd* pw = ::getpwuid(::geteuid()))
                files << "User " << pw->pw_name << "\n";
            if (const group* gr = ::getgrgid(::getegid()))
                files << "Group " << gr->gr_name << "\nSystemGroup " << gr->gr_name << "\n";
        }
        files.close();
        const std::string out = root_ + "/log/cupsd.out";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const std::string conf = root_ + "/conf/cupsd.conf";
        const std::string filesConf = root_ + "/conf/cups-files.conf";
        const char* argv[] = {"cupsd", "-f", "-c", conf.c_str(), "-s", filesConf.c_str(),
                              nullptr};
        if (::posix_spawn(&pid_, kCupsd, &actions, nullptr, const_cast<char**>(argv),
                          environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        running_ = pid_ > 0 && WaitFor([this] { return Answers(); }, kServerStartMs);
        // The clients of this process (the program's code and lpadmin) use this server only.
        ::setenv("CUPS_SERVER", Socket().c_str(), 1);
        ::setenv("CUPS_SERVERROOT", (root_ + "/conf").c_str(), 1);
        ::setenv("HOME", root_.c_str(), 1);
        ::unsetenv("LPDEST");
        ::unsetenv("PRINTER");
    }
    ~PrivateCups() {
        Stop();
        ::unsetenv("CUPS_SERVER");
        ::unsetenv("CUPS_SERVERROOT");
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    static bool Installed() {
        return ::access(kCupsd, X_OK) == 0 && std::system("command -v lpadmin > /dev/null") == 0;
    }
    bool Running() const { return running_; }
    std::string Log() const { return ReadAll(root_ + "/log/cupsd.out") + ReadAll(root_ + "/log/error_log"); }
    std::string Socket() const { return root_ + "/cups.sock"; }
    std::string Output(const std::string& queue) const { return root_ + "/out/" + queue; }
    // An administration command (lpadmin, cupsreject ...) against this server.
    bool Admin(const std::string& command) const {
        const std::string line = command + " > '" + root_ + "/log/admin' 2>&1";
        return std::system(line.c_str()) == 0;
    }
    // A queue whose jobs end up in Output(name).
    bool AddQueue(const std::string& name) const {
        return Admin("lpadmin -p " + name + " -E -v mvfile:" + Output(name));
    }
    void Stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    bool Answers() const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const std::string path = Socket();
        path.copy(a.sun_path, sizeof a.sun_path - 1);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        return ok;
    }

    static constexpr const char* kCupsd = "/usr/sbin/cupsd";
    std::string root_;
    pid_t pid_ = -1;
    bool running_ = false;
};

// A print server that takes connections (the kernel's backlog) and never says a word.
class SilentServer {
public:
    SilentServer() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 64) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            address_ = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    }
    ~SilentServer() { ::close(fd_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    const std::string& Address() const { return address_; }

private:
    int fd_;
    std::string address_;
};

class PrintService : public ::testing::Test {
protected:
    std::vector<std::string> Messages() { return env_.TakeMessages(); }
    // Opens the print dialog, picks the printer of that name and presses OK with the mouse.
    // The printer names the dialog listed.
    std::vector<std::string> PrintOn(CPrintSession& session, const std::string& printer) {
        CPrintSelectDlg d(session);
        d.ShowModeless();
        std::vector<std::string> names;
        for (int i = 0; i < d.printerCombo()->count(); ++i)
            names.push_back(xui::toCp1252(d.printerCombo()->itemText(i)));
        const auto at = std::find(names.begin(), names.end(), printer);
        if (at != names.end()) {
            d.printerCombo()->setCurrentIndex(static_cast<int>(at - names.begin()));
            QTest::mouseClick(d.button(mv::IDOK), Qt::LeftButton);
            QCoreApplication::processEvents(); // the command reaches the dialog
        }
        return names;
    }

    printtest::Environment env_;
};

TEST_F(PrintService, JobsQueuesAndTheRememberedPrinterThroughARealServer) {
    if (!PrivateCups::Installed())
        GTEST_SKIP() << "CUPS (cupsd, lpadmin) is not installed";
    PrivateCups cups;
    ASSERT_TRUE(cups.Running()) << cups.Log();
    ASSERT_TRUE(cups.AddQueue("Lab") && cups.AddQueue("Office")) << cups.Log();
    ASSERT_TRUE(cups.Admin("lpadmin -d Office"));
    env_.app.m_PrintMode = mv::kPrintProjectPage;

    // The server's queues, its default current; a job the queue takes arrives as a PDF.
    auto session = std::make_unique<CPrintSession>(env_.app, MakeSystemPrinterSource());
    session->Init();
    EXPECT_EQ(PrintOn(*session, "Lab"),
              (std::vector<std::string>{"Lab", "Office", kPdfPrinterName}));
    EXPECT_EQ(Messages(), std::vector<std::string>());
    ASSERT_TRUE(WaitFor([&] { return fs::exists(cups.Output("Lab")); }, kJobArrivalMs))
        << cups.Log();
    EXPECT_EQ(ReadAll(cups.Output("Lab")).rfind("%PDF-", 0), 0u);

    // A queue that rejects jobs: the message names the printer and the server's reason.
    ASSERT_TRUE(cups.Admin("cupsreject Lab"));
    fs::remove(cups.Output("Lab"));
    PrintOn(*session, "Lab");
    const std::vector<std::string> refused = Messages();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].rfind("Lab|The print service did not take the job: ", 0), 0u)
        << refused[0];
    EXPECT_NE(refused[0].find("not accepting jobs"), std::string::npos) << refused[0];

    // A queue deleted since the list was made cannot be chosen, and says why.
    ASSERT_TRUE(cups.Admin("lpadmin -x Lab"));
    PrintOn(*session, "Lab");
    const std::vector<std::string> gone = Messages();
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].rfind("Lab|This printer cannot be used: ", 0), 0u) << gone[0];
    EXPECT_EQ(session->current.m_DeviceName, "Lab");

    // The printer chosen last comes back at the next start, not the default.
    ASSERT_TRUE(cups.AddQueue("Lab"));
    session = std::make_unique<CPrintSession>(env_.app, MakeSystemPrinterSource());
    session->Init();
    EXPECT_TRUE(session->AwaitPrinters());
    EXPECT_EQ(session->current.m_DeviceName, "Lab");

    // The print service stopped: a listed queue cannot be used, and the message says why.
    cups.Stop();
    PrintOn(*session, "Office");
    const std::vector<std::string> stopped = Messages();
    ASSERT_EQ(stopped.size(), 1u);
    // Named by its socket, with no reason libcups cannot know (its errno is a stale one).
    EXPECT_EQ(stopped[0], "Office|This printer cannot be used: the print service cannot be "
                          "reached (" + cups.Socket() + ")");
    // Without a print service on the machine the next start lists "PDF file" alone.
    session = std::make_unique<CPrintSession>(env_.app, MakeSystemPrinterSource());
    session->Init();
    EXPECT_EQ(PrintOn(*session, "none"), std::vector<std::string>{kPdfPrinterName});
    EXPECT_EQ(Messages(), std::vector<std::string>());
}

TEST_F(PrintService, ASilentServerDelaysNeitherTheProgramNorThePrintDialogForLong) {
    SilentServer server;
    ASSERT_FALSE(server.Address().empty());
    ::setenv("CUPS_SERVER", server.Address().c_str(), 1);

    // The program shows its main window and reads the project it was given.
    const std::string root = env_.dir + "/program";
    fs::copy(mvtest::SampleDataDir(), root, fs::copy_options::recursive);
    std::ofstream(env_.dir + "/machine.reg", std::ios::binary)
        << "[SOFTWARE\\Kelvane\\Morvelan]\r\nInstall=sz:\"" << root << "\"\r\n";
    const std::string project = root + "/samples/demo.mvl";
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, project.c_str(), IN_CLOSE_NOWRITE), 0);
    std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen",
                                 "MORVELAN_MACHINE_REG=" + env_.dir + "/machine.reg",
                                 "MORVELAN_USER_REG=" + env_.dir + "/program.reg",
                                 "XDG_RUNTIME_DIR=" + env_.dir};
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("QT_QPA_PLATFORM=", 0) != 0 && v.rfind("MORVELAN_", 0) != 0 &&
            v.rfind("XDG_RUNTIME_DIR=", 0) != 0)
            env.push_back(v);
    }
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string program = mvtest::ProgramDir() + "/morvelan";
    const char* argv[] = {"morvelan", project.c_str(), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, const_cast<char**>(argv),
                            envp.data()),
              0);
    pollfd read{watch, POLLIN, 0};
    EXPECT_EQ(::poll(&read, 1, kMainWindowBoundMs), 1)
        << "no main window while the print service is silent";
    ::close(watch);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);

    // Asked directly, the service's silence ends with each wait's time-out and is named.
    const auto quick = MakeCupsPrinterSource(200);
    const PrinterLookup lookup = quick->Lookup();
    EXPECT_FALSE(lookup.answered);
    const std::string silence = "the print service does not answer (" + server.Address() + ": ";
    EXPECT_EQ(lookup.problem.rfind(silence, 0), 0u) << lookup.problem;
    EXPECT_EQ(quick->Problem("Lab").rfind(silence, 0), 0u);
    PrintJob job;
    job.queue = "Lab";
    job.file = env_.dir + "/job.pdf";
    std::ofstream(job.file) << "%PDF-1.4\n";
    EXPECT_EQ(quick->Submit(job).rfind(silence, 0), 0u);

    // The print dialog waits its bounded time, then offers the PDF file and says why.
    CPrintSession session(env_.app, MakeSystemPrinterSource());
    session.lookupWaitMs = 300;
    session.Init();
    EXPECT_EQ(PrintOn(session, "none"), std::vector<std::string>{kPdfPrinterName});
    EXPECT_TRUE(session.current.IsPdf());
    const std::vector<std::string> silent{"The print service did not answer|" +
                                          server.Address() + ": no answer within 1 s"};
    EXPECT_EQ(Messages(), silent);
    // Print Setup asks the service without a bound of its own: not while it is silent.
    bool shown = false;
    session.runPageSetup = [&shown](QPrinter&, QWidget*) { return shown = true; };
    OnFilePrintSetup(session, nullptr);
    EXPECT_FALSE(shown);
    EXPECT_EQ(Messages(), silent);
    ::unsetenv("CUPS_SERVER");
}

} // namespace
