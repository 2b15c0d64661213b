// Start-up and exit of morvelan with the sample installation, the start dialogs, and the
// module documentation command.
#include "morvelan/ui/morvelan_app.h"
#include "tests/test_paths.h"
#include "morvelan/ui/start_dlg.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "platform/settings_store.h"
#include "xui/message_dlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Builds one QApplication for the whole process on the first call and never deletes it. argc and
// argv are static because Qt needs them to stay valid while the application exists. Each fixture
// calls this before touching widgets.
QApplication& qapp() {
    static int argc = 1;
    static char name[] = "morvelan_app_test";
    static char* argv[] = {name, nullptr};
    static auto* app = new QApplication(argc, argv);
    return *app;
}

// A copy of the sample installation and both stores in a temporary folder; messages are
// answered instead of shown, and the scan's closing pause runs on a fake clock.
class MorvelanStart : public ::testing::Test {
protected:
    // Builds a fresh installation in a new temporary folder for each test. Both settings stores
    // are pointed at it through environment variables before the app object is made.
    void SetUp() override {
        qapp();
        char name[] = "/tmp/mv-start-XXXXXX";
        // mkdtemp replaces the XXXXXX in name in place and returns it; root_ copies the result
        // before name goes out of scope.
        root_ = ::mkdtemp(name);
        prog_ = root_ + "/Morvelan Program";
        fs::copy(mvtest::SampleDataDir(), prog_, fs::copy_options::recursive);
        fs::remove(prog_ + "/CMakeLists.txt");
        machine_ = root_ + "/machine.reg";
        user_ = root_ + "/config/Kelvane/Morvelan.reg";
        // The machine store names the program folder as Install under the SOFTWARE key, with CRLF
        // line ends. Removing this file makes the start fail, as
        // MissingInstallShowsTheStartFailure shows.
        std::ofstream(machine_, std::ios::binary)
            << "[SOFTWARE\\Kelvane\\Morvelan]\r\nInstall=sz:\"" << prog_ << "\"\r\n";
        ::setenv(mv::kMachineStoreEnv, machine_.c_str(), 1);
        ::setenv(mv::kUserStoreEnv, user_.c_str(), 1);
        // Clearing the ini cache keeps values read by an earlier test from being reused.
        mv::iniClearCache();
        // On the fake clock the scan's closing pause is recorded instead of waited; the first test
        // reads it back through slept().
        mv::setProcessClock(&clock_);
        // Each message is recorded in messages_ and answered with 1 instead of being shown.
        xui::setMessagePresenter([this](const xui::MessageRequest& r) {
            messages_.push_back(r);
            return 1;
        });
        // These hooks send system messages, the current directory and file opening to the
        // fixture's lambdas.
        app_ = std::make_unique<CMorvelanApp>();
        app_->m_SystemMessage = [this](const std::string& caption, const std::string& text) {
            systemMessages_.push_back(caption + "|" + text);
        };
        app_->m_CurrentDirectory = [this] { return root_; };
        app_->m_OpenDocumentFile = [this](const std::string& path) {
            opened_.push_back(path);
            return true;
        };
    }
    void TearDown() override {
        // The app is destroyed first, while the presenter and clock are still installed; the
        // stores' variables and the folder go after it.
        app_.reset();
        xui::setMessagePresenter(nullptr);
        mv::setProcessClock(nullptr);
        ::unsetenv(mv::kMachineStoreEnv);
        ::unsetenv(mv::kUserStoreEnv);
        fs::remove_all(root_);
        mv::iniClearCache();
    }
    // Prepends "morvelan" as argv[0]. The tests expect InitInstance to return 1 on a successful
    // start and 0 on a failed one.
    int start(std::vector<const char*> args = {}) {
        args.insert(args.begin(), "morvelan");
        return app_->InitInstance(static_cast<int>(args.size()), args.data());
    }

    std::string root_, prog_, machine_, user_;
    mv::FakeClock clock_;
    std::unique_ptr<CMorvelanApp> app_;
    std::vector<xui::MessageRequest> messages_;
    std::vector<std::string> systemMessages_;
    std::vector<std::string> opened_;
};

TEST_F(MorvelanStart, StartsWithTheSampleInstallationAndWritesTheUserStoreAtExit) {
    // The address is read both in the "-IP=" form with a dash and, in the next test, as "IP="
    // without one.
    ASSERT_EQ(start({"-IP=192.168.0.10", "MSK=plant.msk"}), 1);
    EXPECT_TRUE(systemMessages_.empty());
    EXPECT_EQ(app_->m_ProgramDir, prog_);
    ASSERT_NE(app_->m_pMainWnd, nullptr);
    EXPECT_EQ(app_->m_pMainWnd->windowTitle(), "- - morvelan") << "a new project's title";
    // The window and its status bar stay on a screen smaller than the first size.
    QApplication::processEvents();
    const QRect area = app_->m_pMainWnd->screen()->availableGeometry();
    const QRect frame = app_->m_pMainWnd->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << area.width() << "x" << area.height();
    // Either the first size of 1024 by 700 fits, or the frame is clamped to the available width or
    // height.
    EXPECT_TRUE(app_->m_pMainWnd->width() == 1024 || frame.width() == area.width());
    EXPECT_TRUE(app_->m_pMainWnd->height() == 700 || frame.height() == area.height());
    EXPECT_EQ(QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text(),
              "Cancel")
        << "Qt's own texts in English";
    // The start dialog has read the whole sample catalogue.
    EXPECT_GT(app_->m_Catalogue.GetSize(), 10);
    EXPECT_GE(app_->m_Catalogue.FindByName("X740"), 0);
    EXPECT_EQ(clock_.slept(), CModuleDescriptionList::kScanEndPauseMs);
    EXPECT_EQ(app_->m_MaskFile, "plant.msk");
    EXPECT_EQ(app_->m_IpAddress, 0xC0A8000Au);
    EXPECT_EQ(app_->m_Ini.history, 1) << "the sample morvelan.ini is read";

    // ExitInstance empties the catalogue and writes the user store. The cache is cleared before
    // reading back, so the values come from the file.
    app_->ExitInstance();
    EXPECT_EQ(app_->m_Catalogue.GetSize(), 0);
    mv::iniClearCache();
    const mv::SettingsKey key(user_, kRegistryKey);
    EXPECT_EQ(key.readDword("COM"), 1u);
    EXPECT_EQ(key.readDword("Port"), 32000u);
    EXPECT_EQ(key.readDword("TcpIp"), 0xC0A8000Au) << "the command line's address is kept";
    EXPECT_EQ(key.readText("Sprache"), "English");
    EXPECT_EQ(key.readDword("Printmode"), 1u);
}

TEST_F(MorvelanStart, SettingsAreWrittenWhenTheStartFailsLateAndAFailedWriteIsShown) {
    // A project that cannot be opened (a folder) ends the start after the main window was shown.
    std::vector<const char*> argv{"morvelan", "IP=10.0.0.7", root_.c_str()};
    EXPECT_EQ(app_->Run(static_cast<int>(argv.size()), argv.data()), 1);
    mv::iniClearCache();
    EXPECT_EQ(mv::SettingsKey(user_, kRegistryKey).readDword("TcpIp"), 0x0A000007u);

    // A store below a regular file cannot be written: the exit says where and why.
    systemMessages_.clear();
    // "file" is created as a regular file, so the store path beneath it cannot be made, and the
    // error reports ENOTDIR's text, "Not a directory".
    const std::string blocked = root_ + "/file/user.reg";
    std::ofstream(root_ + "/file") << "x";
    ::setenv(mv::kUserStoreEnv, blocked.c_str(), 1);
    // A new app object picks up the new store path. Its hooks must be set again because they are
    // members of the object.
    app_ = std::make_unique<CMorvelanApp>();
    app_->m_SystemMessage = [this](const std::string& caption, const std::string& text) {
        systemMessages_.push_back(caption + "|" + text);
    };
    app_->m_CurrentDirectory = [this] { return root_; };
    // The unwritable store does not stop the start. The failure appears once, at exit, with
    // caption ERROR.
    ASSERT_EQ(start(), 1);
    app_->ExitInstance();
    ASSERT_EQ(systemMessages_.size(), 1u);
    EXPECT_EQ(systemMessages_[0], "ERROR|SAVE " + blocked + " FAILURE: Not a directory\n");
}

TEST_F(MorvelanStart, AnAddressThatCannotBeReadKeepsTheStoredOneAndSaysSo) {
    fs::create_directories(fs::path(user_).parent_path());
    // 0x0A000005 is 10.0.0.5. The octet 300 in the argument is out of range, so this stored
    // address stays, and one message with bitmap 150 says why.
    ASSERT_TRUE(mv::SettingsKey(user_, kRegistryKey).writeDword("TcpIp", 0x0A000005u));
    ASSERT_EQ(start({"IP=10.0.0.300"}), 1);
    EXPECT_EQ(app_->m_IpAddress, 0x0A000005u);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].line1, "Command line");
    EXPECT_EQ(messages_[0].line2, "IP=10.0.0.300: not an IPv4 address, the stored one is kept");
    EXPECT_EQ(messages_[0].bitmapId, 150);
    app_->ExitInstance();
}

TEST_F(MorvelanStart, ASettingsFileThatIsNoFileKeepsTheDefaultsAndSaysSo) {
    fs::remove(prog_ + "/morvelan.ini");
    // A FIFO under the ini name exists but is not a regular file. The start still succeeds, with
    // LOGO at its default 1 and one message naming the path.
    ASSERT_EQ(::mkfifo((prog_ + "/morvelan.ini").c_str(), 0600), 0);
    ASSERT_EQ(start(), 1);
    EXPECT_EQ(app_->m_Ini.logo, 1);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].line1, prog_ + "/morvelan.ini");
    EXPECT_EQ(messages_[0].line2, "not a regular file");
    app_->ExitInstance();
}

TEST_F(MorvelanStart, MissingInstallShowsTheStartFailure) {
    // Without the machine store the program folder is unknown: start returns 0, one system message
    // appears, no main window is made, and the user store is never created.
    fs::remove(machine_);
    EXPECT_EQ(start(), 0);
    ASSERT_EQ(systemMessages_.size(), 1u);
    EXPECT_EQ(systemMessages_[0], "Error Reading Registry|Programm can not be started");
    EXPECT_EQ(app_->m_pMainWnd, nullptr);
    EXPECT_FALSE(fs::exists(user_)) << "nothing is written";
}

TEST_F(MorvelanStart, ALanguageTableThatIsNoFileSaysWhyTheStartFails) {
    fs::remove(prog_ + "/Sprache.txt");
    ASSERT_EQ(::mkfifo((prog_ + "/Sprache.txt").c_str(), 0600), 0);
    // The language table's reason comes first, then the same start failure as with a missing
    // install.
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(systemMessages_,
              (std::vector<std::string>{prog_ + "/Sprache.txt|not a regular file",
                                        "Error Reading Registry|Programm can not be started"}));
}

TEST_F(MorvelanStart, SmallStartDialogAndGermanTexts) {
    std::ofstream(prog_ + "/morvelan.ini", std::ios::binary) << "[Setup]\r\nLOGO=0\r\n";
    fs::create_directories(fs::path(user_).parent_path());
    ASSERT_TRUE(mv::SettingsKey(user_, kRegistryKey).writeText("Sprache", "Deutsch"));
    ASSERT_EQ(start(), 1);
    const int d = app_->m_Catalogue.FindByName("D2110");
    ASSERT_GE(d, 0);
    // The German display name holds the Latin-1 byte for ä.
    EXPECT_EQ(app_->m_Catalogue[d]->m_DisplayName, "16 digitale Eing\xE4nge 24 V DC");
    // Qt's own buttons and file dialogs speak German too.
    EXPECT_EQ(QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text(),
              "Abbrechen");
    // Qt's own translations are loaded for German too, as the file dialog's text shows.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Suchen in:");
    app_->ExitInstance();
}

TEST_F(MorvelanStart, LastProjectIsOpenedFromTheProgramFolder) {
    // With LOADLAST=1 and Config.mvl in the program folder, the start hands that path to
    // m_OpenProject, which only records it here.
    std::ofstream(prog_ + "/morvelan.ini", std::ios::binary) << "[Setup]\r\nLOADLAST=1\r\n";
    std::ofstream(prog_ + "/Config.mvl", std::ios::binary) << "[Project]\r\n";
    std::vector<std::string> projects;
    app_->m_OpenProject = [&](const std::string& path) {
        projects.push_back(path);
        return true;
    };
    ASSERT_EQ(start(), 1);
    EXPECT_EQ(projects, std::vector<std::string>{prog_ + "/Config.mvl"});
    app_->ExitInstance();
}

TEST_F(MorvelanStart, DocumentationOpensTheNewestFileOrSaysThereIsNone) {
    ASSERT_EQ(start(), 1);
    const std::string pdf = prog_ + "/Modul/pdf/";
    // Of the two files named D2110 plus four digits, the one written second with the higher
    // number, D21100007.pdf, is opened.
    std::ofstream(pdf + "D21100003.pdf") << "%PDF";
    std::ofstream(pdf + "D21100007.pdf") << "%PDF";
    app_->ShowModuleDocumentation("D2110");
    EXPECT_EQ(opened_, std::vector<std::string>{pdf + "D21100007.pdf"});

    // D2210 has no file, so a single message names the type, with caption ERROR, bitmap 150 and
    // caption colour 255.
    app_->ShowModuleDocumentation("D2210");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].line1, "D2210");
    EXPECT_EQ(messages_[0].line2, "No documentation found");
    EXPECT_EQ(messages_[0].caption, "ERROR");
    EXPECT_EQ(messages_[0].bitmapId, 150);
    EXPECT_EQ(messages_[0].captionColor, 255u);

    // An empty type name neither opens a file nor shows a message.
    app_->ShowModuleDocumentation("");
    EXPECT_EQ(messages_.size(), 1u) << "an empty type name does nothing";
    EXPECT_EQ(opened_.size(), 1u);

    // A shell that cannot open the file: the system's reason, caption "Error", information.
    std::vector<std::string> information;
    app_->m_SystemInformation = [&](const std::string& caption, const std::string& text) {
        information.push_back(caption + "|" + text);
    };
    // The open hook now fails, so the reason goes to m_SystemInformation with caption "Error" and
    // not to systemMessages_.
    app_->m_OpenDocumentFile = [](const std::string&) { return false; };
    ::chmod((pdf + "D21100007.pdf").c_str(), 0);
    // chmod 0 removes every permission, but a privileged user can still read the file. access
    // decides the expected text: the no-association text when the file is readable,
    // strerror(EACCES) otherwise.
    const bool privileged = ::access((pdf + "D21100007.pdf").c_str(), R_OK) == 0;
    app_->ShowModuleDocumentation("D2110");
    ASSERT_EQ(information.size(), 1u);
    EXPECT_EQ(information[0], privileged ? "Error|No application is associated with the "
                                           "specified file for this operation."
                                         : std::string("Error|") + std::strerror(EACCES));
    EXPECT_TRUE(systemMessages_.empty());
    app_->ExitInstance();
}

TEST_F(MorvelanStart, FileOpenUsesTheProjectFilterAndRemembersTheFile) {
    ASSERT_EQ(start(), 1);
    std::string filterSeen;
    // The file chooser hook records the pipe filter and returns a fixed path.
    app_->m_ChooseOpenFile = [&](const std::string& filter) {
        filterSeen = filter;
        return std::string("/p/line.mvl");
    };
    EXPECT_TRUE(app_->OnCommand(ID_FILE_OPEN));
    EXPECT_EQ(filterSeen, "Morvelan Files (*.mvl)|*.mvl|All Files (*.*)|*.*|");
    EXPECT_EQ(app_->m_RecentFiles.front(), "/p/line.mvl");
    // "All Files" lists names without a dot too.
    EXPECT_EQ(QtFilterFromPipes(filterSeen), "Morvelan Files (*.mvl);;All Files (*)");
    EXPECT_EQ(QtFilterFromPipes("Pictures|*.bmp;*.jpg|"), "Pictures (*.bmp *.jpg)");
    // Save dialogs add the extension of their filter's first pattern.
    EXPECT_EQ(DefaultExtensionFromPipes(kSaveProjectFilter), "mvl");
    EXPECT_EQ(DefaultExtensionFromPipes(kPictureFilter), "emf");
    EXPECT_EQ(DefaultExtensionFromPipes("All Files (*.*)|*.*|"), "");
    // An unknown command id is reported as not handled.
    EXPECT_FALSE(app_->OnCommand(12345));
    app_->ExitInstance();
    mv::iniClearCache();
    // The opened file is stored at exit and read back as the only recent file.
    EXPECT_EQ(mv::loadRecentFiles(), std::vector<std::string>{"/p/line.mvl"});
}

TEST(StartDialog, ShowsEachFileThenTheVersionAndCloses) {
    qapp();
    std::vector<std::string> files;
    // The scan gets a progress callable. Each call shows "Reading File : " and the name, so the
    // last file's name remains in the status text.
    CStartDlg dlg("2.4.1", [&](const ModuleScanProgress& progress) {
        for (const char* f : {"A.kvn", "B.kvn"}) {
            progress(f);
            files.push_back(f);
        }
        return 2;
    });
    // DoModal runs the scan, shows the version and ends with IDOK.
    EXPECT_EQ(dlg.DoModal(), mv::IDOK);
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(dlg.statusText(), "Reading File : B.kvn");
    EXPECT_TRUE(dlg.versionShown());
    EXPECT_EQ(dlg.versionText(), "Version 2.4.1");
    // The size is given in dialog units, 338 by 258, and converted through dluToPixelsX and
    // dluToPixelsY.
    EXPECT_EQ(dlg.width(), xui::dluToPixelsX(338));
    EXPECT_EQ(dlg.height(), xui::dluToPixelsY(258));

    // CStart2Dlg takes only the scan, with no version, and is 60 dialog units high.
    CStart2Dlg small([](const ModuleScanProgress& progress) {
        progress("only.kvn");
        return 1;
    });
    EXPECT_EQ(small.DoModal(), mv::IDOK);
    EXPECT_EQ(small.statusText(), "Reading File : only.kvn");
    EXPECT_EQ(small.height(), xui::dluToPixelsY(60));
}

} // namespace
