/*
 * Runs a program as a child process, either over two close-on-exec pipes or on a pseudo-terminal
 * from forkpty, feeding it input and collecting its output under a deadline. RunProgram sets up
 * the channel and forks. The child goes through ExecChild, which changes folder, resets signals,
 * edits the environment and calls execv. The parent runs Pump until the output side closes or the
 * time runs out, then Reap records how the child ended. ScratchFolder creates a unique folder with
 * mkdtemp, removes its tree on destruction, and resolves the file names its helpers take inside
 * it.
 */
#include "tests/flash/loader/run_program.h"

#include "flash/loader/work_folder.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace flashtest {

namespace {

void ExecChild(const std::string& program, const std::vector<std::string>& args,
               const ProgramOptions& options) {
    // A failed chdir ends the child with 126 and a failed execv with 127, both through _exit so
    // the forked copy never runs the parent's exit handlers.
    if (::chdir(options.folder.c_str()) != 0) {
        ::_exit(126);
    }
    // The program starts with the signals as a shell leaves them, whatever the test runner's.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(s, SIG_DFL);
    }
    for (const auto& [name, value] : options.env) {
        if (value.empty()) {
            ::unsetenv(name.c_str());
        } else {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    std::vector<char*> argv;
    // argv[0] is the program path itself, and the list ends with the nullptr that execv needs.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

// Reads what the child writes until it closes its side, writing the input on the way.
void Pump(int outFd, int inFd, bool closeInput, const ProgramOptions& options, pid_t child,
          ProgramRun& run) {
    const std::string& input = options.input;
    const int timeoutMs = options.timeoutMs;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t written = 0;
    // With no signal asked for (0), this starts true, so the check at the loop's foot never sends
    // anything.
    bool signalled = options.signal == 0;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        // At the deadline the child is killed; Reap then reports exitCode -1 and signal SIGKILL.
        if (left <= 0) {
            ::kill(child, SIGKILL);
            break;
        }
        pollfd fds[2] = {{outFd, POLLIN, 0}, {inFd, POLLOUT, 0}};
        // Input goes out only while some remains and the output holds inputAfter; an empty
        // inputAfter is found at position 0, so the input is written at once.
        bool writing = inFd >= 0 && written < input.size() &&
                       run.output.find(options.inputAfter) != std::string::npos;
        // On a terminal the key goes out only once the program has turned echo off, else the
        // line discipline would echo it before the program reads it.
        bool echoOn = false;
        if (writing && options.terminal) {
            termios mode{};
            echoOn = ::tcgetattr(inFd, &mode) == 0 && (mode.c_lflag & ECHO);
            writing = !echoOn;
        }
        fds[1].revents = 0;
        // Without writing, only the output side is polled. While echo is still on, the wait is 1
        // ms, so the loop soon checks the terminal mode again.
        const int n = ::poll(fds, writing ? 2 : 1, echoOn ? 1 : static_cast<int>(left));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (writing && (fds[1].revents & POLLOUT)) {
            const ssize_t w = ::write(inFd, input.data() + written, input.size() - written);
            if (w > 0) {
                written += static_cast<std::size_t>(w);
            }
        }
        // Closing the write end gives the child end-of-file on stdin. On a terminal closeInput is
        // false, because the master fd is also the output side.
        if (closeInput && inFd >= 0 && written >= input.size() &&
            run.output.find(options.inputAfter) != std::string::npos) {
            ::close(inFd); // the end of input
            inFd = -1;
        }
        // POLLHUP and POLLERR also lead to a read, which then returns 0 or fails and ends the
        // loop.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t r = ::read(outFd, buffer, sizeof buffer);
            if (r <= 0) {
                break; // closed (a terminal's master reads EIO once the child is gone)
            }
            run.output.append(buffer, static_cast<std::size_t>(r));
        }
        if (!signalled && run.output.find(options.signalAfter) != std::string::npos) {
            ::kill(child, options.signal);
            signalled = true;
        }
    }
}

void Reap(pid_t child, ProgramRun& run) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

} // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const ProgramOptions& options) {
    ProgramRun run;
    if (options.terminal) {
        int master = -1;
        termios settings{};
        ::cfmakeraw(&settings);
        // Starting from raw mode, echo, canonical input, signals and LF-to-CRLF output are turned
        // back on, so the child sees an ordinary interactive terminal.
        settings.c_lflag |= ECHO | ICANON | ISIG;
        settings.c_oflag |= OPOST | ONLCR;
        const pid_t child = ::forkpty(&master, nullptr, &settings, nullptr);
        if (child < 0) {
            throw std::runtime_error("forkpty failed");
        }
        if (child == 0) {
            ExecChild(program, args, options);
        }
        Pump(master, master, false, options, child, run);
        ::close(master);
        Reap(child, run);
        return run;
    }
    int out[2], in[2];
    // Thanks to close-on-exec, the parent's pipe ends do not stay open in the executed program.
    // Otherwise its copy of in[1] would keep stdin from ever reaching end-of-file. dup2 clears the
    // flag on the new fds 0 and 1.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ExecChild(program, args, options);
    }
    ::close(out[1]);
    ::close(in[0]);
    // All input at once, then its end.
    Pump(out[0], in[1], true, options, child, run);
    ::close(out[0]);
    Reap(child, run);
    return run;
}

ScratchFolder::ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the XXXXXX in place, in the
    // string's own buffer.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/x740flash-test-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_Path = pattern;
}

ScratchFolder::~ScratchFolder() {
    flash::RemoveTree(m_Path);
}

void ScratchFolder::write(const std::string& name, const std::string& bytes) const {
    // Opening the stream truncates any existing file, and binary mode leaves the bytes unchanged.
    std::ofstream(file(name), std::ios::binary) << bytes;
}

std::string ScratchFolder::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ScratchFolder::exists(const std::string& name) const {
    struct stat st {};
    return ::stat(file(name).c_str(), &st) == 0;
}

} // namespace flashtest
