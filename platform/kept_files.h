// The program's own files (the project kept on closing, the channel masks) lie in the program
// folder. Where that folder cannot be written (an installation owned by another user), they
// are kept in a per-user data folder instead: $XDG_DATA_HOME/Kelvane/Morvelan, else
// ~/.local/share/Kelvane/Morvelan. Once a file is kept there it is read and written there.
#pragma once

#include <string>

namespace mv {

// The per-user data folder; empty when neither XDG_DATA_HOME (absolute) nor HOME is set.
std::string userDataFolder();

// The per-user copy of a program file: its name in the per-user data folder (empty when there
// is no such folder).
std::string userCopyOf(const std::string& programFile);

// The file to read for a program file: its per-user copy when that exists, else the file itself.
std::string keptFileToRead(const std::string& programFile);

// The file to write for a program file: its per-user copy when that exists or when the program
// folder refuses the file (no right to write, a read-only file system; the per-user folder is
// made then); else the file itself. When the per-user folder cannot be made either, the file
// itself: its write fails and is reported.
std::string keptFileToWrite(const std::string& programFile);

// Creates the folders above a file (mkdir -p of its parent) with the given mode for new ones.
bool makeParentFolders(const std::string& file, unsigned mode = 0755);

} // namespace mv
