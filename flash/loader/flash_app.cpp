/*
 * Runs the loader's command line from start to finish. Main hands the arguments to Run, which logs
 * the start, sorts each argument into a file or an option through ParseCommandLine, prints the
 * banner and lets Dispatch pick exactly one procedure from the flags set. Errors travel in
 * m_Message, which Main prints and turns into exit code 1. The History and Check windows get a
 * private runtime folder while shown, and fall back to console output when no window can be shown.
 */
#include "flash/loader/flash_app.h"

#include "flash/loader/check_run.h"
#include "flash/loader/console_out.h"
#include "flash/loader/echo_probe.h"
#include "flash/loader/key_input.h"
#include "flash/loader/loader_ftp.h"
#include "flash/loader/text_format.h"
#include "platform/clock.h"
#include "platform/os_name.h"
#include "platform/version_block.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace flash {

namespace {

// The five names of the version block, in the order the program reads them.
constexpr const char* kVersionNames[] = {"ProductName", "FileVersion", "CompanyName",
                                         "LegalCopyright", "ProductVersion"};

// Keywords of the options in the order they are tried, with the count of characters compared
// (one more than a keyword's length makes only the exact option match).
enum class Option {
    // Order in kKeywords, not here, decides which option a text matches.
    NoVer,
    NoKey,
    Chk,
    History,
    Fu,
    Bnz,
    Clear,
    FtpBnz,
    Ftp,
    StartFtp,
    Toolkit,
    StartDiag,
    Def,
    Com,
    Fc,
    Fd,
    Fl,
    Ipc,
    Snc,
    Gwc,
    Ipd,
    Snd,
    Gwd,
    Nb,
    F
};
struct Keyword {
    const char* text;
    std::size_t n;
    Option option;
};
// First match wins, so a longer keyword must come before a shorter one that is its prefix:
// "FTPBNZ" would match "FTP" with n 3, which is why FtpBnz is listed first. Comparison is case
// sensitive, so "-nokey" is unknown. With n equal to the length, trailing text is accepted: "NBX"
// is taken as NB.
constexpr Keyword kKeywords[] = {
    {"NOVER", 5, Option::NoVer},
    {"NOKEY", 5, Option::NoKey},
    {"CHK", 3, Option::Chk},
    {"HISTORY", 7, Option::History},
    {"FU", 2, Option::Fu},
    {"BNZ", 3, Option::Bnz},
    {"CLEAR", 5, Option::Clear},
    {"FTPBNZ", 6, Option::FtpBnz},
    {"FTP", 3, Option::Ftp},
    {"STARTFTP", 8, Option::StartFtp},
    {"TOOLKIT", 7, Option::Toolkit},
    {"STARTDIAG", 9, Option::StartDiag},
    {"DEF", 4, Option::Def},
    {"COM:", 4, Option::Com},
    {"FC", 2, Option::Fc},
    {"FD", 2, Option::Fd},
    {"FL:", 3, Option::Fl},
    {"IPC:", 4, Option::Ipc},
    {"SNC:", 4, Option::Snc},
    {"GWC:", 4, Option::Gwc},
    {"IPD:", 4, Option::Ipd},
    {"SND:", 4, Option::Snd},
    {"GWD:", 4, Option::Gwd},
    {"NB", 2, Option::Nb},
    {"F:", 2, Option::F},
};

// Highest COM number an option may name.
constexpr int kMaxComPort = 255;

// The whole text as a COM number 0..255; -1 when it is none.
int ParseComPort(const std::string& text) {
    // More than three digits is refused before any arithmetic, so the value cannot overflow:
    // "1000" gives -1, "007" gives 7, "256" passes the digit check but gives -1.
    if (text.empty() || text.size() > 3) {
        return -1;
    }
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value <= kMaxComPort ? value : -1;
}

bool IsExistingFile(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file counts too; folders and missing paths do
    // not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string CurrentFolder() {
    char buffer[4096];
    // Empty when the folder cannot be read, for example when its path does not fit the buffer.
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::string OwnProgramFile() {
    char buffer[4096];
    // readlink writes no terminating zero, so the string is built from the returned length; empty
    // on failure.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// Default key source; each app points m_Keys at it from the constructor.
CStdinKeys g_StdinKeys;

} // namespace

CX740FlashApp::CX740FlashApp()
    : m_Ftp(MakeLoaderFtp()), m_StartFolder(CurrentFolder()), m_Exports(DefaultLoaderExports()),
      m_Keys(&g_StdinKeys), m_Echo(MakeEchoProbe()), m_ProgramFile(&OwnProgramFile) {}

CX740FlashApp::~CX740FlashApp() = default;

void CX740FlashApp::Wait(int milliseconds) {
    // Zero or negative waits return at once.
    if (milliseconds > 0) {
        mv::processClock().sleep(milliseconds);
    }
}

int CX740FlashApp::ReadKey() {
    return m_Keys->ReadKey();
}

int CX740FlashApp::RetrySucceeded(const std::string& before) {
    // Puts the given text back as the message and reports 1.
    m_Message = before;
    return 1;
}

void CX740FlashApp::PrintAndLog(const std::string& text) {
    ConsolePrintf("%s", text.c_str());
    m_Log.WriteLine(text);
}

int CX740FlashApp::Main(int argc, char** argv) {
    int exitCode = 1;
    // Without arguments only the banner and usage are printed, and the exit code stays 1.
    if (argc < 2) {
        PrintBanner();
        ConsoleOut().PrintUsage();
    } else {
        // Run's return value is not used; success is judged only by an empty m_Message.
        Run(argc, argv);
        if (!m_Message.empty()) {
            ConsoleOut().PrintErrorLine(m_Message);
        } else {
            exitCode = 0;
        }
    }
    ConsolePrintf("\nReady\n Press any key\n");
    // "Ready" is always printed; the key wait is skipped only with NOKEY.
    if (!m_NoKey) {
        ReadKey();
    }
    return exitCode;
}

int CX740FlashApp::Run(int argc, char** argv) {
    m_OsName = mv::operatingSystemName();
    m_Log.WriteLine("");

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // tm_mon counts from 0 and tm_year from 1900, hence the +1 and +1900; the day comes first.
    m_Log.Write(Format("%02d.%02d.%04d  %02d:%02d:%02d    Start\n", local.tm_mday, local.tm_mon + 1,
                       local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec));

    std::string commandLine;
    for (int i = 0; i < argc; ++i) {
        // A null entry is logged as empty rather than dereferenced.
        commandLine += argv[i] ? argv[i] : "";
        commandLine += ' ';
    }
    m_Log.Write(commandLine + "\n");

    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i] ? argv[i] : "";
        // An empty argument is not an option, so it lands in the file list.
        const bool option = !argument.empty() && (argument[0] == '-' || argument[0] == '/');
        // An absolute path of an existing file is a file, not an option.
        if (option && !(argument[0] == '/' && IsExistingFile(argument))) {
            // The leading '-' or '/' is cut off. A refused option ends the run at once: no banner,
            // no procedure, and the work folder is not cleared.
            if (ParseCommandLine(argument.substr(1)) == 0) {
                return 0;
            }
            continue;
        }
        // Any file argument makes this an update run.
        m_FileList.push_back(argument);
        m_UpdateRun = 1;
    }

    // PrintBanner rebuilds m_VersionInfo, so calling it here and from Main does not add entries
    // twice.
    PrintBanner();
    Dispatch();
    if (!m_Message.empty()) {
        m_Log.Write("Error: ");
        m_Log.WriteLine(m_Message);
    }
    ClearTmpFolder();
    return 1;
}

int CX740FlashApp::ParseCommandLine(const std::string& option) {
    const Keyword* match = nullptr;
    for (const Keyword& keyword : kKeywords) {
        if (std::strncmp(option.c_str(), keyword.text, keyword.n) == 0) {
            match = &keyword;
            break;
        }
    }
    const std::size_t colon = option.find(':');
    const std::string value = colon == std::string::npos ? std::string() : option.substr(colon + 1);
    const auto unknown = [&] {
        SetMessage(Format("Unkown Parameter %s\n", option.c_str()));
        return 0;
    };
    if (!match) {
        return unknown();
    }
    IpData data;
    switch (match->option) {
    case Option::NoVer:
        m_VersionCheck = 0;
        break;
    case Option::NoKey:
        m_NoKey = 1;
        break;
    case Option::Chk:
        m_Chk = 1;
        break;
    case Option::History:
        m_History = 1;
        break;
    case Option::Fu:
        m_Fu = 1;
        break;
    case Option::Bnz:
        m_Bnz = 1;
        break;
    case Option::Clear:
        m_Clear = 1;
        break;
    case Option::FtpBnz:
        m_FtpBnz = 1;
        break;
    case Option::Ftp:
        m_FtpOption = 1;
        break;
    case Option::StartFtp:
        m_StartFtp = 1;
        break;
    case Option::Toolkit:
        m_Toolkit = 1;
        break;
    case Option::StartDiag:
        m_StartDiag = 1;
        break;
    case Option::Def:
        m_Def = 1;
        break;
    case Option::Com: {
        // "COM:" with nothing after it gives an empty value and so is unknown.
        const int port = ParseComPort(value);
        if (port < 0) {
            return unknown();
        }
        m_ComPort = port;
        break;
    }
    case Option::Fc:
        // FC and FD set all three addresses at once; as arguments are handled in order, a later
        // IPC:, SNC: or GWC: overrides what the file gave, and an earlier one is overwritten.
        if (!ReadIpFile(kIpcFile, data)) {
            SetMessage("Error reading file ipc.cfg");
            return 0;
        }
        m_Ipc = data.ip;
        m_Snc = data.mask;
        m_Gwc = data.gateway;
        break;
    case Option::Fd:
        if (!ReadIpFile(kIpdFile, data)) {
            SetMessage("Error reading file ipd.cfg");
            return 0;
        }
        m_Ipd = data.ip;
        m_Snd = data.mask;
        m_Gwd = data.gateway;
        break;
    case Option::Fl:
        m_ListFile = value;
        m_UpdateRun = 1;
        break;
    case Option::Ipc:
        m_Ipc = value;
        break;
    case Option::Snc:
        m_Snc = value;
        break;
    case Option::Gwc:
        m_Gwc = value;
        break;
    case Option::Ipd:
        m_Ipd = value;
        break;
    case Option::Snd:
        m_Snd = value;
        break;
    case Option::Gwd:
        m_Gwd = value;
        break;
    case Option::Nb:
        m_Nb = 1;
        break;
    case Option::F:
        m_FirmwareZip = value;
        m_UpdateRun = 1;
        break;
    }
    return 1;
}

int CX740FlashApp::Dispatch() {
    // Only the first set flag in this order runs; for example DEF with CLEAR runs only the default
    // configuration.
    if (m_Def) {
        DefaultConfigurationRun();
    } else if (m_Clear) {
        ClearFlashRun();
    } else if (m_StartFtp) {
        StartFtpRun(1);
    } else if (m_StartDiag) {
        StartFtpRun(2);
    } else if (m_History) {
        ShowHistory();
    } else if (m_Chk) {
        ShowCheckDialog();
    } else if (m_UpdateRun) {
        CheckIpcDefined();
    } else {
        IpConfigurationRun();
    }
    return 1;
}

void CX740FlashApp::CheckIpcDefined() {
    // An update needs the IPC address before the user is even asked.
    if (m_Ipc.empty()) {
        SetMessage("No IPC defined\n");
        return;
    }
    if (!AskContinue()) {
        return;
    }
    std::string name = m_FirmwareZip;
    for (char& c : name) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Compared in capitals, so "fw.zip" becomes "FW.ZIP" and takes the update path, while "fw.bin"
    // starts the FTP procedure. Without F: the name is empty and the update path is taken.
    if (name.empty() || (name.size() >= 3 && name.compare(name.size() - 3, 3, "ZIP") == 0)) {
        UpdateProcedure();
    } else {
        StartFtpProcedure();
    }
}

bool CX740FlashApp::AskContinue() {
    CConsoleOut& console = ConsoleOut();
    const char* dashes = "----------------------------------------------------------------\n";
    console.PrintColored(dashes, kAttrRed);
    console.PrintColored("                       !! CAUTION !!\n", kAttrRed);
    console.PrintColored(" Unsuccessful file update may cause the system fail to boot up\n",
                         kAttrRed);
    console.PrintColored(dashes, kAttrRed);
    console.PrintColored("\nDo you want to continue ? (Y/N)\n", kAttrRed);
    // The answer is a single key; anything IsYes rejects ends the procedure without a message.
    return IsYes(ReadKey());
}

void CX740FlashApp::PrintBanner() {
    m_VersionInfo.clear();
    // Without a readable block each of the five values stays empty, so m_VersionInfo always holds
    // five pairs and index 1 below is valid.
    const auto block = mv::VersionBlock::fromFile(m_ProgramFile ? m_ProgramFile() : std::string());
    for (const char* name : kVersionNames) {
        std::string value;
        if (block) {
            value = block
                        ->query(std::string("\\StringFileInfo\\") + mv::kVersionLanguageBlock +
                                "\\" + name)
                        .value_or("");
        }
        m_VersionInfo.emplace_back(name, value);
    }
    // Index 1 is FileVersion, following kVersionNames.
    const std::string title = "X740 Loader " + m_VersionInfo[1].second;
    ConsolePrintf("\n%s\n", title.c_str());
    ConsolePrintf("-------------------------\n");
}

void CX740FlashApp::ClearTmpFolder() {
    m_WorkFolder.Remove();
    // Work folders of earlier runs that were killed before they could clear up.
    CWorkFolder::RemoveLeftOvers(CWorkFolder::Base());
}

namespace {

// A window looks for the session's runtime folder (XDG_RUNTIME_DIR); where there is none, it
// gets a private one for as long as it is shown, made as a work folder, so even an
// interrupted run leaves none behind.
class RuntimeFolderForWindows {
public:
    RuntimeFolderForWindows() {
        const char* given = std::getenv(kRuntimeEnv);
        // Nothing is set when the session already names a folder, or when the private one cannot
        // be made; the window then runs with the environment as it is.
        if ((given && *given) || !m_Folder.Make()) {
            return;
        }
        ::setenv(kRuntimeEnv, m_Folder.Path().c_str(), 1);
        // Only a folder set here is taken back out of the environment later.
        m_Own = true;
    }
    ~RuntimeFolderForWindows() {
        // The destructor body runs before m_Folder is destroyed, so the variable never names a
        // folder already gone.
        if (m_Own) {
            ::unsetenv(kRuntimeEnv);
        }
    }
    RuntimeFolderForWindows(const RuntimeFolderForWindows&) = delete;
    RuntimeFolderForWindows& operator=(const RuntimeFolderForWindows&) = delete;

private:
    static constexpr const char* kRuntimeEnv = "XDG_RUNTIME_DIR";
    CWorkFolder m_Folder;
    bool m_Own = false;
};

} // namespace

void CX740FlashApp::ShowHistory() {
    const HistoryContent content = LoaderHistory();
    // The runtime folder exists only while the window is up; it is gone before any console output
    // below.
    if (m_ShowHistory) {
        const RuntimeFolderForWindows runtime;
        // false means the window could not be shown, and the text goes to the console instead.
        if (m_ShowHistory(content)) {
            return;
        }
    }
    ConsolePrintf("%s\n", content.caption.c_str());
    for (const std::string& line : content.lines) {
        ConsolePrintf("%s\n", line.c_str());
    }
}

void CX740FlashApp::ShowCheckDialog() {
    if (m_ShowCheck) {
        const RuntimeFolderForWindows runtime;
        if (m_ShowCheck(*this)) {
            return;
        }
    }
    CConsoleCheckSink sink;
    // Console fallback checks against the IPD address.
    RunCheck(*this, m_Ipd, sink);
}

HistoryContent LoaderHistory() {
    HistoryContent content;
    // Caption is left at its default; only one line is filled in.
    content.lines = {"1.00      September 2003        "};
    return content;
}

} // namespace flash
