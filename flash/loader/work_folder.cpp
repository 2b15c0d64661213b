#include "flash/loader/work_folder.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace flash {

namespace {

constexpr const char* kFolderPrefix = "X740Flash.";
constexpr const char* kLockName = ".lock";
constexpr int kMaxDepth = 64;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

bool IsDotEntry(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Empties the directory open as dirFd (left open). Reads the entries with getdents64 into a
// buffer on the stack and starts over after each pass that removed something, so nothing is
// missed while the directory changes under the reading.
bool EmptyDirectory(int dirFd, int depth) {
    if (depth >= kMaxDepth) {
        return false;
    }
    alignas(8) char buffer[1024];
    for (;;) {
        if (::lseek(dirFd, 0, SEEK_SET) != 0) {
            return false;
        }
        bool removed = false;
        bool ok = true;
        for (;;) {
            const ssize_t n = ::getdents64(dirFd, buffer, sizeof buffer);
            if (n < 0) {
                return false;
            }
            if (n == 0) {
                break;
            }
            for (ssize_t at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
                at += entry->d_reclen;
                if (IsDotEntry(entry->d_name)) {
                    continue;
                }
                struct stat st {};
                if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                    ok = ok && errno == ENOENT;
                    continue;
                }
                bool gone = false;
                if (S_ISDIR(st.st_mode)) {
                    const int child = ::openat(dirFd, entry->d_name,
                                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                    if (child >= 0) {
                        gone = EmptyDirectory(child, depth + 1) &&
                               ::unlinkat(dirFd, entry->d_name, AT_REMOVEDIR) == 0;
                        ::close(child);
                    }
                } else {
                    gone = ::unlinkat(dirFd, entry->d_name, 0) == 0;
                }
                removed = removed || gone;
                ok = ok && gone;
            }
        }
        if (!removed) {
            return ok;
        }
    }
}

// The folders an interrupt removes: copies the signal handler may read. A run has its work
// folder and, while a window is shown, the windows' runtime folder.
constexpr int kSlots = 2;
char g_Armed[kSlots][PATH_MAX];
volatile sig_atomic_t g_IsArmed[kSlots] = {};
struct sigaction g_Previous[kSignalCount];
bool g_Installed[kSignalCount];

// Removes the armed folders, then lets the signal take the course it had before.
void RemoveOnSignal(int signal) {
    for (int k = 0; k < kSlots; ++k) {
        if (g_IsArmed[k]) {
            g_IsArmed[k] = 0;
            RemoveTree(g_Armed[k]);
        }
    }
    for (int i = 0; i < kSignalCount; ++i) {
        if (kSignals[i] == signal && g_Installed[i]) {
            ::sigaction(signal, &g_Previous[i], nullptr);
            g_Installed[i] = false;
        }
    }
    // Delivered once this handler returns, to the disposition just restored.
    ::raise(signal);
}

// Blocks the three signals for its lifetime, so the handler never sees half a change.
class SignalsBlocked {
public:
    SignalsBlocked() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : kSignals) {
            sigaddset(&set, s);
        }
        ::sigprocmask(SIG_BLOCK, &set, &m_Old);
    }
    ~SignalsBlocked() { ::sigprocmask(SIG_SETMASK, &m_Old, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

private:
    sigset_t m_Old;
};

void Arm(const std::string& path) {
    const SignalsBlocked blocked;
    int slot = 0;
    while (slot < kSlots && g_IsArmed[slot]) {
        ++slot;
    }
    if (slot == kSlots || path.size() >= sizeof g_Armed[slot]) {
        return;
    }
    std::memcpy(g_Armed[slot], path.c_str(), path.size() + 1);
    g_IsArmed[slot] = 1;
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction current {};
        ::sigaction(kSignals[i], nullptr, &current);
        // A signal the program was told to ignore stays ignored: the run goes on.
        if (g_Installed[i] || current.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = RemoveOnSignal;
        sigemptyset(&action.sa_mask);
        g_Installed[i] = ::sigaction(kSignals[i], &action, &g_Previous[i]) == 0;
    }
}

void Disarm(const std::string& path) {
    const SignalsBlocked blocked;
    bool any = false;
    for (int k = 0; k < kSlots; ++k) {
        if (g_IsArmed[k] && path == g_Armed[k]) {
            g_IsArmed[k] = 0;
        }
        any = any || g_IsArmed[k];
    }
    for (int i = 0; i < kSignalCount && !any; ++i) {
        if (g_Installed[i]) {
            ::sigaction(kSignals[i], &g_Previous[i], nullptr);
            g_Installed[i] = false;
        }
    }
}

// The process id a work folder's name holds ("X740Flash.<pid>.XXXXXX"); 0 for other names.
pid_t OwnerOf(const std::string& name) {
    const std::size_t prefix = std::strlen(kFolderPrefix);
    if (name.compare(0, prefix, kFolderPrefix) != 0) {
        return 0;
    }
    const std::size_t dot = name.find('.', prefix);
    if (dot == std::string::npos || dot == prefix || dot - prefix > 9 ||
        name.size() != dot + 7) {
        return 0;
    }
    pid_t pid = 0;
    for (std::size_t i = prefix; i < dot; ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return 0;
        }
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

// True when the run that made the folder has ended: its lock is free, or (a folder without
// a lock, made a moment before its lock) its process is gone.
bool RunEnded(const std::string& folder, pid_t pid) {
    const int fd = ::open((folder + "/" + kLockName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT && ::kill(pid, 0) != 0 && errno == ESRCH;
    }
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

} // namespace

bool RemoveTree(const char* path) {
    struct stat st {};
    if (::lstat(path, &st) != 0) {
        return errno == ENOENT;
    }
    if (!S_ISDIR(st.st_mode)) {
        return ::unlink(path) == 0;
    }
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool emptied = EmptyDirectory(fd, 0);
    ::close(fd);
    return emptied && ::rmdir(path) == 0;
}

std::string CWorkFolder::Base() {
    const char* base = std::getenv("TMPDIR");
    return (base && *base) ? base : "/tmp";
}

void CWorkFolder::RemoveLeftOvers(const std::string& base) {
    DIR* dir = ::opendir(base.c_str());
    if (!dir) {
        return;
    }
    std::vector<std::string> ended;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const pid_t pid = OwnerOf(name);
        if (pid <= 0) {
            continue;
        }
        const std::string folder = base + "/" + name;
        struct stat st {};
        if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
            st.st_uid == ::geteuid() && RunEnded(folder, pid)) {
            ended.push_back(folder);
        }
    }
    ::closedir(dir);
    for (const std::string& folder : ended) {
        RemoveTree(folder);
    }
}

bool CWorkFolder::Make() {
    Remove();
    const std::string base = Base();
    RemoveLeftOvers(base);
    const std::string pattern =
        base + "/" + kFolderPrefix + std::to_string(::getpid()) + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) {
        return false;
    }
    m_Path = buffer.data();
    m_LockFd = ::open((m_Path + "/" + kLockName).c_str(),
                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_LockFd < 0 || ::flock(m_LockFd, LOCK_EX) != 0) {
        Remove();
        return false;
    }
    Arm(m_Path);
    return true;
}

void CWorkFolder::Remove() {
    if (m_Path.empty()) {
        return;
    }
    Disarm(m_Path);
    RemoveTree(m_Path);
    m_Path.clear();
    if (m_LockFd >= 0) {
        ::close(m_LockFd);
        m_LockFd = -1;
    }
}

} // namespace flash
