#include "platform/kept_files.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace mv {

namespace {

constexpr const char* kUserDataSubfolder = "/Kelvane/Morvelan";
// Folders the program makes for its own data are the user's alone.
constexpr unsigned kPrivateFolderMode = 0700;

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Whether the program folder refuses to take a file: no right to write there (to the folder,
// which the save writes a temporary into, or to the file it replaces) or a read-only file
// system. A missing folder is no refusal: the write is tried, and its failure told.
bool refusedInPlace(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : file.substr(0, slash == 0 ? 1 : slash);
    const bool allowed = ::access(folder.c_str(), W_OK | X_OK) == 0 &&
                         (!exists(file) || ::access(file.c_str(), W_OK) == 0);
    return !allowed && (errno == EACCES || errno == EPERM || errno == EROFS);
}

} // namespace

std::string userDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + kUserDataSubfolder;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share" + kUserDataSubfolder;
    return {};
}

std::string userCopyOf(const std::string& programFile) {
    const std::string folder = userDataFolder();
    if (folder.empty())
        return {};
    const std::size_t slash = programFile.rfind('/');
    return folder + "/" +
           (slash == std::string::npos ? programFile : programFile.substr(slash + 1));
}

std::string keptFileToRead(const std::string& programFile) {
    const std::string copy = userCopyOf(programFile);
    return !copy.empty() && exists(copy) ? copy : programFile;
}

std::string keptFileToWrite(const std::string& programFile) {
    const std::string copy = userCopyOf(programFile);
    if (copy.empty())
        return programFile;
    if (exists(copy))
        return copy;
    if (!refusedInPlace(programFile))
        return programFile;
    const int why = errno;
    if (makeParentFolders(copy, kPrivateFolderMode))
        return copy;
    errno = why;
    return programFile;
}

bool makeParentFolders(const std::string& file, unsigned mode) {
    for (std::size_t pos = 1; (pos = file.find('/', pos)) != std::string::npos; ++pos) {
        const std::string dir = file.substr(0, pos);
        if (::mkdir(dir.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace mv
