// The loader's work folder for unpacked firmware: private to one run (made with mkdtemp below
// $TMPDIR, else /tmp, as "X740Flash.<pid>.XXXXXX") and removed by the program itself, never
// following a link out of it. While it exists the run holds a lock on its file ".lock", and an
// interrupt, termination or hang-up removes the folder before the program ends. Folders of
// earlier runs of the same user whose process is gone (their lock free) are removed by the
// next run.
#pragma once

#include <string>

namespace flash {

class CWorkFolder {
public:
    CWorkFolder() = default;
    ~CWorkFolder() { Remove(); }
    CWorkFolder(const CWorkFolder&) = delete;
    CWorkFolder& operator=(const CWorkFolder&) = delete;

    // Makes a new folder (removing one made before, and those of ended runs); false when it
    // cannot be made.
    bool Make();
    // Removes the folder and everything below it; links are removed, not followed.
    void Remove();
    // The folder's path; empty while none is made.
    const std::string& Path() const { return m_Path; }

    // Removes the work folders that ended runs of this user left in base (their lock free).
    static void RemoveLeftOvers(const std::string& base);
    // $TMPDIR, else /tmp.
    static std::string Base();

private:
    std::string m_Path;
    int m_LockFd = -1;
};

// Removes a directory tree without following symbolic links; true when it is gone. Uses only
// calls that are safe in a signal handler.
bool RemoveTree(const char* path);
inline bool RemoveTree(const std::string& path) { return RemoveTree(path.c_str()); }

} // namespace flash
