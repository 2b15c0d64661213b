/*
 * Implements the application object: the constructor sets the system hooks (message boxes,
 * question, file dialogs, opening a document), and InitInstance starts the program. Start-up reads
 * the settings, parses the command line, installs the global hooks, registers bitmaps and classes,
 * creates and places the main frame, runs the start dialog that scans the catalogue, and only then
 * opens a project. Run drives the Qt event loop and feeds idle time to OnIdle; ExitInstance closes
 * the document, stores the settings and recent files, and tears down the print session, the
 * window, the catalogue, the connection and the hooks in that order. The file also converts
 * pipe-separated file filters into Qt's filter format.
 */
#include "morvelan/ui/morvelan_app.h"

#include "morvelan/core/app_hooks.h"
#include "morvelan/core/app_profile.h"
#include "morvelan/core/label_printer.h"
#include "morvelan/ui/dialog_hooks.h"
#include "morvelan/ui/dialog_templates.h"
#include "morvelan/core/dib.h"
#include "morvelan/ui/about_dlg.h"
#include "morvelan/online/online_set_dlg.h"
#include "morvelan/ui/app_hooks_impl.h"
#include "morvelan/ui/doc_hooks_impl.h"
#include "morvelan/ui/main_frame.h"
#include "morvelan/ui/morvelan_view.h"
#include "morvelan/online/online_modul_data.h"
#include "morvelan/ui/print_session.h"
#include "morvelan/ui/program_icon.h"
#include "morvelan/ui/qt_translation.h"
#include "morvelan/ui/start_dlg.h"
#include "platform/ini_file.h"
#include "platform/kept_files.h"
#include "platform/settings_store.h"
#include "platform/version_block.h"
#include "platform/regular_file.h"
#include "platform/win_path.h"
#include "platform/win_styles.h"
#include "xui/bitmaps.h"
#include "xui/controls.h"
#include "xui/message_dlg.h"
#include "xui/modal_cursor.h"
#include "xui/qt_text.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <set>
#include <unistd.h>

namespace {

// Caption colour and symbol of the error messages.
constexpr mv::COLORREF kErrorCaptionColor = 255;

// The system's text for a document the shell could not open: why the file cannot be read,
// else that no program is set up to open it.
std::string DocumentOpenFailure(const std::string& path) {
    // An unreadable path gives errno's text, for example "No such file or directory" for a missing
    // file; a readable file gives the fixed association text.
    if (::access(path.c_str(), R_OK) != 0)
        return std::strerror(errno);
    return "No application is associated with the specified file for this operation.";
}

// The main window's first size, where the screen has room for it.
constexpr QSize kMainWindowSize(1024, 700);

// Keeps a window with its frame inside the available area of its screen (without panels and
// docks): the first size, or less, and moved inside where it stands out.
void FitIntoScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    // Without a screen nothing can be measured, so the window only takes its first size.
    if (screen == nullptr) {
        window.resize(kMainWindowSize);
        return;
    }
    const QRect area = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    // The margins are the window manager's decorations: frame geometry minus client geometry on
    // each side.
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                           frame.right() - inner.right(), frame.bottom() - inner.bottom());
    // The available area less the decorations is the largest client size; expandedTo keeps it at
    // least 1x1 when the margins exceed the area.
    const QSize room = area.size().shrunkBy(margins).expandedTo(QSize(1, 1));
    // A visible window keeps its own size (the second call after show), a hidden one asks for
    // 1024x700; with an area of 1280x800 and a 30-pixel title bar, room is 1280x770 and 1024x700
    // fits unchanged.
    const QSize wanted = window.isVisible() ? inner.size() : kMainWindowSize;
    window.resize(wanted.boundedTo(room));
    const QRect placed = window.frameGeometry();
    // The furthest top-left corner that keeps the frame inside; max with the area's edge keeps a
    // frame wider than the area at the left edge. Area 0..1279 and frame width 1030 give last.x =
    // 250, so a frame at x 400 moves to 250.
    const QPoint last(std::max(area.left(), area.right() + 1 - placed.width()),
                      std::max(area.top(), area.bottom() + 1 - placed.height()));
    const QPoint at(std::clamp(placed.left(), area.left(), last.x()),
                    std::clamp(placed.top(), area.top(), last.y()));
    // Moves only when the clamped corner differs, so a window already inside is left alone.
    if (at != placed.topLeft())
        window.move(at);
}

// The framework's question: its caption (the application's name) and the language texts of
// its buttons.
constexpr const char* kQuestionCaption = "morvelan";
constexpr int kTextYes = 5022;
constexpr int kTextNo = 5023;
constexpr int kTextCancel = 10001;

// The program's message dialog with the error symbol, OK only.
void ShowErrorMessage(const std::string& line1, const std::string& line2) {
    xui::MessageRequest r;
    r.line1 = line1;
    r.line2 = line2;
    r.caption = "ERROR";
    r.bitmapId = xui::kBitmapError;
    r.buttonMode = xui::kMessageOk;
    r.captionColor = kErrorCaptionColor;
    xui::ShowMessage(r);
}

} // namespace

// A function-local static: made on the first call, destroyed after main returns, when its
// destructor clears the global hooks.
CMorvelanApp& theApp() {
    static CMorvelanApp app;
    return app;
}

// Turns "name|pattern|name|pattern||" into Qt's "shown (patterns);;..." form. Example: "Text files
// (*.txt)|*.txt|All files (*.*)|*.*||" gives "Text files (*.txt);;All files (*)".
std::string QtFilterFromPipes(const std::string& filter) {
    std::string out;
    std::size_t pos = 0;
    while (pos < filter.size()) {
        const std::size_t bar1 = filter.find('|', pos);
        // A name without a following bar has no pattern and is dropped.
        if (bar1 == std::string::npos)
            break;
        const std::size_t bar2 = filter.find('|', bar1 + 1);
        const std::string name = filter.substr(pos, bar1 - pos);
        // An empty name is the closing "||" and ends the list.
        if (name.empty())
            break;
        const std::string pattern = filter.substr(bar1 + 1, bar2 == std::string::npos
                                                                 ? std::string::npos
                                                                 : bar2 - bar1 - 1);
        // Qt takes the patterns in parentheses, blank-separated; "*.*" means every file, also
        // one without a dot in its name, which on Linux is "*".
        std::string patterns;
        // The bound "at <= size" takes the last piece after the final ';' too; "*.txt;;*.log"
        // gives "*.txt *.log", since empty pieces are skipped.
        for (std::size_t at = 0; at <= pattern.size();) {
            const std::size_t semi = std::min(pattern.find(';', at), pattern.size());
            const std::string one = pattern.substr(at, semi - at);
            if (!one.empty())
                patterns += (patterns.empty() ? "" : " ") + (one == "*.*" ? "*" : one);
            at = semi + 1;
        }
        // The name's own parenthesised part is cut, with trailing blanks, because the patterns are
        // appended in new parentheses below.
        std::string shown = name.substr(0, name.find('('));
        while (!shown.empty() && shown.back() == ' ')
            shown.pop_back();
        if (!out.empty())
            out += ";;";
        out += shown + " (" + patterns + ")";
        // A last pair without a closing bar ends the loop after it is added.
        if (bar2 == std::string::npos)
            break;
        pos = bar2 + 1;
    }
    return out;
}

// Takes the extension of the first pattern of the first pair: "*.txt;*.log" gives "txt". A pattern
// without a dot, or an extension holding '*' or '?' such as "*.*", gives an empty string, so no
// suffix is added.
std::string DefaultExtensionFromPipes(const std::string& filter) {
    const std::size_t bar1 = filter.find('|');
    if (bar1 == std::string::npos)
        return {};
    const std::size_t end = filter.find_first_of("|;", bar1 + 1);
    const std::string pattern = filter.substr(bar1 + 1, end == std::string::npos
                                                            ? std::string::npos
                                                            : end - bar1 - 1);
    const std::size_t dot = pattern.rfind('.');
    if (dot == std::string::npos)
        return {};
    const std::string extension = pattern.substr(dot + 1);
    return extension.find_first_of("*?") == std::string::npos ? extension : std::string();
}

// Texts are converted from CP1252, paths from the local 8-bit encoding; each hook is a
// std::function that the rest of the program calls.
CMorvelanApp::CMorvelanApp() {
    m_SystemMessage = [](const std::string& caption, const std::string& text) {
        const xui::ModalCursorLift lift;
        QMessageBox::critical(nullptr, xui::fromCp1252(caption), xui::fromCp1252(text));
    };
    m_SystemInformation = [](const std::string& caption, const std::string& text) {
        const xui::ModalCursorLift lift;
        QMessageBox::information(nullptr, xui::fromCp1252(caption), xui::fromCp1252(text));
    };
    m_OpenDocumentFile = [](const std::string& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromLocal8Bit(path.c_str())));
    };
    // The question's buttons take their texts from the language table; Yes is the default, and
    // Escape or closing the box lands in the default branch as IDCANCEL. The parent is null while
    // no main window exists.
    m_SystemQuestion = [this](const std::string& text) {
        const xui::ModalCursorLift lift;
        QMessageBox box(QMessageBox::Question, QString::fromLatin1(kQuestionCaption),
                        xui::fromCp1252(text),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, m_pMainWnd);
        const std::pair<QMessageBox::StandardButton, int> texts[] = {
            {QMessageBox::Yes, kTextYes},
            {QMessageBox::No, kTextNo},
            {QMessageBox::Cancel, kTextCancel}};
        for (const auto& [button, number] : texts)
            box.button(button)->setText(xui::fromCp1252(m_Language.GetText(number)));
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        switch (box.exec()) {
        case QMessageBox::Yes:
            return mv::IDYES;
        case QMessageBox::No:
            return mv::IDNO;
        default:
            return mv::IDCANCEL;
        }
    };
    m_CurrentDirectory = [] {
        char buf[PATH_MAX];
        // When getcwd fails (for example on a path longer than PATH_MAX), "." stands in.
        return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
    };
    m_ChooseOpenFile = [](const std::string& filter) {
        const xui::ModalCursorLift lift;
        const QString f = QFileDialog::getOpenFileName(
            nullptr, QString(), QString(), QString::fromStdString(QtFilterFromPipes(filter)));
        // A cancelled dialog returns an empty QString, so the caller gets an empty path.
        return f.toLocal8Bit().toStdString();
    };
    m_ChooseSaveFile = [](const std::string& filter, const std::string& current) {
        QFileDialog dialog(nullptr, QString(), QString::fromLocal8Bit(current.c_str()),
                           QString::fromStdString(QtFilterFromPipes(filter)));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension gets the filter's first extension appended.
        dialog.setDefaultSuffix(QString::fromStdString(DefaultExtensionFromPipes(filter)));
        const xui::ModalCursorLift lift;
        // Rejection or an empty selection gives an empty path.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::string();
        return dialog.selectedFiles().front().toLocal8Bit().toStdString();
    };
}

CMorvelanApp::~CMorvelanApp() {
    // The window goes first, while the hooks it may use are still installed.
    m_MainWindow.reset();
    // Clears the global hooks only when this object installed them, covering a run that never
    // reached ExitInstance.
    if (m_Hooks)
        mv::setAppHooks(nullptr);
    if (m_DocHooks)
        mv::setDocHooks(nullptr);
    mv::setDibMessageSink(nullptr);
    morvelan::UseQtTranslation(std::string());
}

std::string CMorvelanApp::VersionText() const {
    return mv::readVersionValue(mv::programFolder() + "/morvelan", "FileVersion");
}

int CMorvelanApp::InitInstance(int argc, const char* const* argv) {
    GetOSName();
    m_RecentFiles = mv::loadRecentFiles();
    // The working directory at start-up becomes the program directory, cut to at most 200
    // characters.
    m_ProgramDir = m_CurrentDirectory().substr(0, 200);
    // Set before the settings are read, so errors raised while reading them already show as system
    // messages.
    mv::setErrorBoxSink(m_SystemMessage);

    // On failure the language file's problem is shown first, then the start failure. Returning 0
    // with no window and m_SettingsRead still false means Run skips ExitInstance, so nothing is
    // written back.
    if (!ReadRegistrySettings()) {
        if (!m_Language.LoadProblem().empty())
            m_SystemMessage(m_Language.FilePath(), m_Language.LoadProblem());
        m_SystemMessage(kStartFailCaption, kStartFailText);
        return 0;
    }
    // Run uses this flag to decide whether ExitInstance, which writes the settings, may run after
    // an EndNow.
    m_SettingsRead = true;
    morvelan::UseQtTranslation(m_Language.LanguageName());
    setModuleDescriptionContext({m_ProgramDir, m_Language.LanguageName()});
    ReadIniSettings();

    m_CmdInfo = CAppCommandLineInfo();
    m_CmdInfo.Parse(argc, argv);
    // The mask file and the IP address from the command line replace the settings' values only
    // when they were given.
    if (!m_CmdInfo.m_MaskFile.empty())
        m_MaskFile = m_CmdInfo.m_MaskFile;
    if (m_CmdInfo.m_IpAddress)
        m_IpAddress = *m_CmdInfo.m_IpAddress;

    m_Hooks = std::make_unique<CAppHooks>(*this);
    // The global hooks point back to this object; ExitInstance and the destructor unregister them
    // before they are destroyed.
    mv::setAppHooks(m_Hooks.get());
    m_DocHooks = std::make_unique<CDocHooks>(*this);
    mv::setDocHooks(m_DocHooks.get());
    InstallDibMessages();
    // Command-line problems are reported one by one, and start-up goes on.
    for (const std::string& problem : m_CmdInfo.m_Problems)
        ShowErrorMessage("Command line", problem);
    // A settings file that cannot be read leaves the defaults in force: say so.
    const std::string settings = ProgramFile(kSettingsFileName);
    if (const std::string why = mv::iniUnreadableReason(settings); !why.empty())
        ShowErrorMessage(settings, why);
    // EndNow may have been called from one of the messages above; Run then returns 0 and, since
    // the settings were read, still runs ExitInstance.
    if (m_EndRequested)
        return 0;
    xui::RegisterControlClasses();
    morvelan::RegisterOnlineModulSetDataClass();
    morvelan::RegisterOnlineModulData();
    RegisterStartTemplates();
    morvelan::RegisterModuleDialogTemplates();
    Print().Init();
    xui::registerBitmapResource(IDB_START, xui::readPictureFile(ProgramFile("start196.bmp")));
    xui::registerBitmapResource(IDB_START2, xui::readPictureFile(ProgramFile("start198.bmp")));
    for (const auto& [id, file] : {std::pair{IDB_TOOLBAR_HOT, "toolbar130.bmp"},
                                   std::pair{IDB_TOOLBAR, "toolbar131.bmp"},
                                   std::pair{IDB_TREE, "tree134.bmp"},
                                   std::pair{IDB_PROJECT_PAGE, "res1038.bmp"},
                                   std::pair{IDB_PROJECT_LOGO, "res133.bmp"}})
        xui::registerBitmapResource(id, xui::readPictureFile(ProgramFile(file)));
    // Every window and dialog, the panel's too, takes the program's icon from the application.
    QApplication::setWindowIcon(morvelan::LoadProgramIcon(m_ProgramDir));

    m_MainWindow = std::make_unique<CMainFrame>(*this);
    // A frame that fails to create is dropped; with m_pMainWnd still null, Run skips ExitInstance.
    if (!m_MainWindow->Create()) {
        m_MainWindow.reset();
        return 0;
    }
    m_pMainWnd = m_MainWindow.get();
    // This first fit runs while the window is hidden, so it asks for 1024x700 bounded by the
    // screen.
    FitIntoScreen(*m_pMainWnd);
    if (!m_OpenProject)
        m_OpenProject = [this](const std::string& path) {
            return m_pFrame && m_pFrame->OpenDocumentFile(path);
        };
    // A maximised window is sized by the window manager and is not fitted a second time.
    if (m_Ini.maximised == 1) {
        m_pMainWnd->showMaximized();
    } else {
        m_pMainWnd->show();
        // The window manager's frame is known once the window shows.
        QTimer::singleShot(0, m_pMainWnd, [this] { FitIntoScreen(*m_pMainWnd); });
    }

    RunStartDialog();
    if (m_EndRequested)
        return 0;

    // The project named on the command line opens once the catalogue is read; a project that
    // cannot be opened ends the program. Config.mvl is kept for a start without one.
    if (m_CmdInfo.m_nShellCommand == CAppCommandLineInfo::FileOpen) {
        // A failed open returns 0 with the window in place, so Run still runs ExitInstance and
        // returns 1.
        if (!m_OpenProject(m_CmdInfo.m_strFileName))
            return 0;
    } else if (m_Ini.loadLast == 1) {
        // Kept in the per-user data folder where the program folder could not take it.
        const std::string last = mv::keptFileToRead(mv::joinPath(m_ProgramDir, kLastProjectName));
        // The first tile is selected only when the file is a readable regular file and it opened.
        if (mv::canReadRegularFile(last) && m_OpenProject(last) && m_pFrame)
            m_pFrame->SelectFirstTile();
    }
    return 1;
}

void CMorvelanApp::InstallDibMessages() {
    // A message raised while a window paints or a page prints waits until the event loop is
    // free again; a file reported once is not reported again by a repaint.
    mv::setDibMessageSink([this](const std::string& text, const std::string& file) {
        // The key is text plus file; set::insert fails on a repeat, so each pair is reported once
        // per run.
        if (!m_DibReported.insert(text + "\n" + file).second)
            return;
        // Deferred by a zero timer to a later event-loop pass; the application object outlives the
        // loop, so capturing this holds.
        QTimer::singleShot(0, [this, text] { m_SystemMessage("morvelan", text); });
    });
}

void CMorvelanApp::RunStartDialog() {
    // The same scan runs under either start dialog; the logo setting picks the one that also shows
    // the version text.
    StartScan scan = [this](const ModuleScanProgress& progress) { return ScanCatalogue(progress); };
    if (m_Ini.logo == 1) {
        CStartDlg dlg(VersionText(), scan, m_pMainWnd);
        dlg.DoModal();
    } else {
        CStart2Dlg dlg(scan, m_pMainWnd);
        dlg.DoModal();
    }
}

// The document is closed while the frame still exists; a failed settings write shows the last
// error with the user store's path.
int CMorvelanApp::ExitInstance() {
    if (m_pFrame)
        m_pFrame->Doc().OnCloseDocument();
    if (!WriteRegistrySettings())
        ShowLastError("SAVE " + mv::settingsStorePath(mv::SettingsRoot::User));
    mv::saveRecentFiles(m_RecentFiles);
    // The print session is dropped before the window, and a later Print() would make a new one.
    m_Print.reset();
    // The tiles point into the catalogue: the windows and the document go first.
    m_MainWindow.reset();
    m_pMainWnd = nullptr;
    m_Catalogue.RemoveAll();
    CloseConnection();
    if (m_Hooks) {
        mv::setAppHooks(nullptr);
        m_Hooks.reset();
    }
    if (m_DocHooks) {
        mv::setDocHooks(nullptr);
        m_DocHooks.reset();
    }
    mv::setDibMessageSink(nullptr);
    mv::setErrorBoxSink(nullptr);
    return 0;
}

// InitInstance's result decides whether the event loop runs at all; a failed start gives exit code
// 1.
int CMorvelanApp::Run(int argc, const char* const* argv) {
    const int started = InitInstance(argc, argv);
    int result = started ? 0 : 1;
    if (started && !m_EndRequested) {
        // Idle time goes to the application object whenever the event queue has run empty.
        const QMetaObject::Connection idle =
            QObject::connect(QAbstractEventDispatcher::instance(),
                             &QAbstractEventDispatcher::aboutToBlock, [this] { OnIdle(0); });
        result = QApplication::exec();
        // Disconnected before ExitInstance, so OnIdle cannot run during teardown.
        QObject::disconnect(idle);
    }
    // ExitInstance runs when a window was made, or when EndNow came after the settings were read;
    // a start that failed while reading the settings writes nothing.
    if (m_pMainWnd || (m_EndRequested && m_SettingsRead))
        ExitInstance();
    // An EndNow makes the exit code 0 whatever the loop returned.
    return m_EndRequested ? 0 : result;
}

void CMorvelanApp::EndNow() {
    m_EndRequested = true;
    // Leaves every running event loop, the modal ones of dialogs and messages with it; loops
    // started before the main one returns end at once.
    QCoreApplication::exit(0);
}

// CountIdle records the idle pass; false asks for no further idle calls.
bool CMorvelanApp::OnIdle(long /*count*/) {
    CountIdle();
    return false;
}

bool CMorvelanApp::OnCommand(int id) {
    // Closing the window goes through the frame's closeEvent instead of quitting directly; other
    // commands go to the frame, and without one the result is false.
    if (id == ID_APP_EXIT && m_pMainWnd) {
        m_pMainWnd->close();
        return true;
    }
    return m_pFrame && m_pFrame->OnCommand(id);
}

void CMorvelanApp::ShowNoDocumentation(const std::string& line1) {
    ShowErrorMessage(line1, kNoDocumentation);
}

void CMorvelanApp::ShowDocumentOpenFailure(const std::string& path) {
    m_SystemInformation("Error", DocumentOpenFailure(path));
}

void CMorvelanApp::OnAppAbout() {
    // Online polling is paused for the modal dialog and resumed after it.
    if (m_pFrame)
        m_pFrame->PausePolling();
    morvelan::CAboutDlg dlg(mv::programFolder(), GetOSName(), m_Language, m_pFrame);
    dlg.DoModal();
    if (m_pFrame)
        m_pFrame->ResumePolling();
}

void CMorvelanApp::ShowModuleDocumentation(const std::string& typeName) {
    // An empty type name shows nothing; a type without a documentation file gets the error
    // message.
    if (typeName.empty())
        return;
    const std::string file = FindModuleDocumentation(typeName);
    if (file.empty()) {
        ShowNoDocumentation(typeName);
        return;
    }
    if (!m_OpenDocumentFile(file))
        ShowDocumentOpenFailure(file);
}

morvelan::CPrintSession& CMorvelanApp::Print() {
    if (!m_Print)
        m_Print = std::make_unique<morvelan::CPrintSession>(*this,
                                                           morvelan::MakeSystemPrinterSource());
    return *m_Print;
}

void CMorvelanApp::SelectPrinter(int n) { Print().SelectPrinter(n); }

std::string CMorvelanApp::GetDefaultPrinterName() const {
    // The current printer once the print service has listed its printers; never a wait.
    if (!m_Print || !m_Print->current.HasPrinter())
        return "Failed";
    return m_Print->current.m_DeviceName;
}
