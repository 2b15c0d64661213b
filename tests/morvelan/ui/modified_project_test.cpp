// A project the user edited is never thrown away without a word: every edit marks it, reading
// or saving a file clears the mark, and New, Open, a recent file, a drop, Import, Exit and the
// window's close ask "Save changes to <title>?" first, answered here with keys. A project whose
// open or import stopped partway is never kept as Config.mvl.
#include "tests/morvelan/ui/frame_fixture.h"

#include "morvelan/ui/dialog_templates.h"
#include "morvelan/ui/label_dlgs.h"
#include "morvelan/ui/modul_param_dlg.h"
#include "morvelan/ui/module_insert_dlgs.h"
#include "morvelan/ui/project_dlg.h"
#include "morvelan/ui/value_dlgs.h"
#include "xui/color_combo_box.h"
#include "xui/command.h"
#include "xui/qt_text.h"
#include "xui/xgrid_ctrl.h"

#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <sstream>

namespace frametest {
namespace {

using namespace morvelan;

std::string readAll(const std::string& path) {
    std::ostringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}

class ModifiedProjectTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        work_ = root_ + "/work.mvl";
        fs::copy_file(prog_ + "/samples/demo.mvl", work_);
        original_ = readAll(work_);
    }
    // After start-up: the window in front, files chosen by the test.
    void show() {
        frame().show();
        QApplication::setActiveWindow(&frame());
        app_->m_ChooseOpenFile = [this](const std::string&) { return chosen_; };
        app_->m_ChooseSaveFile = [this](const std::string&, const std::string&) { return saveAs_; };
    }
    // Answers the question the next command asks; asked_ reads "(none)" when it asks none.
    void answer(Qt::Key key, QMessageBox::StandardButton on = QMessageBox::NoButton) {
        AnswerQuestion(asked_, key, on);
    }
    // A shortcut of the frame, typed with the frame in front (a question before took it away).
    void ctrl(Qt::Key key) {
        QApplication::setActiveWindow(&frame());
        QTest::keyClick(&frame(), key, Qt::ControlModifier);
        QApplication::processEvents();
    }
    void run(int id) {
        frame().Action(id)->trigger();
        QApplication::processEvents();
    }
    void openRecent() {
        emit frame().Popup(0)->aboutToShow();
        frame().Popup(0)->findChild<QAction*>("recent0")->trigger();
        QApplication::processEvents();
    }
    void drop(const std::string& path) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(&frame(), &enter);
        QDropEvent dropped(QPointF(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(&frame(), &dropped);
        QApplication::processEvents();
    }
    std::string title() { return xui::toCp1252(frame().windowTitle()); }
    // Deletes the selected board: the project's edit of the test.
    void deleteBoard(int index) {
        select(&tile(0, index));
        run(ID_DELETE_MODULE);
    }

    std::string work_, original_, chosen_, saveAs_, asked_;
};

TEST_F(ModifiedProjectTest, EditedProjectIsOfferedForSavingBeforeItIsReplacedOrClosed) {
    setIni("LOADLAST", "1");
    ASSERT_EQ(start({work_}), 1);
    show();
    const int boards = station(0).TileCount();
    // Unedited, nothing asks: New, Open and the recent file.
    answer(Qt::Key_Escape);
    ctrl(Qt::Key_N);
    EXPECT_EQ(asked_, "(none)");
    EXPECT_EQ(doc().StationCount(), 0);
    chosen_ = work_;
    answer(Qt::Key_Escape);
    ctrl(Qt::Key_O);
    EXPECT_EQ(asked_, "(none)");
    answer(Qt::Key_Escape);
    openRecent();
    EXPECT_EQ(asked_, "(none)");
    ASSERT_EQ(station(0).TileCount(), boards);
    EXPECT_FALSE(doc().IsModified()) << "reading a project is no edit";

    // Edited: every command that replaces or ends the project asks; Escape and Cancel keep it.
    deleteBoard(2);
    ASSERT_TRUE(doc().IsModified());
    chosen_ = prog_ + "/samples/demo.mvl";
    const std::function<void()> commands[] = {
        [&] { ctrl(Qt::Key_N); }, [&] { ctrl(Qt::Key_O); },     [&] { openRecent(); },
        [&] { drop(chosen_); },   [&] { run(ID_FILE_IMPORT); }, [&] { run(ID_APP_EXIT); },
        [&] { frame().close(); },
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(&command - commands);
        for (QMessageBox::StandardButton on : {QMessageBox::NoButton, QMessageBox::Cancel}) {
            answer(on == QMessageBox::NoButton ? Qt::Key_Escape : Qt::Key_Space, on);
            command();
            EXPECT_EQ(asked_, "Save changes to work.mvl?");
            EXPECT_EQ(station(0).TileCount(), boards - 1);
            EXPECT_EQ(title(), "work.mvl - morvelan");
            EXPECT_TRUE(frame().isVisible());
            EXPECT_TRUE(doc().IsModified());
        }
    }
    // No: the new project, the file as it was.
    answer(Qt::Key_N);
    ctrl(Qt::Key_N);
    EXPECT_EQ(doc().StationCount(), 0);
    EXPECT_EQ(readAll(work_), original_);

    // Yes: the file holds the edit, and the other project opens.
    chosen_ = work_;
    ctrl(Qt::Key_O);
    deleteBoard(2);
    chosen_ = prog_ + "/samples/demo.mvl";
    answer(Qt::Key_Y);
    ctrl(Qt::Key_O);
    EXPECT_EQ(title(), "demo.mvl - morvelan");
    EXPECT_EQ(mv::iniReadInt(work_, "M0", "Prints", 0), boards - 1);

    // An untitled project (its title a dash): Yes asks for a name, and a cancelled name stops the command.
    ctrl(Qt::Key_N);
    WhenModal<CProjectDlg>([](CProjectDlg& d) {
        QTest::keyClicks(d.itemAs<QLineEdit>(IDC_PROJECT_NAME_EDIT), "Bench");
        xui::postCommandTo(&d, mv::IDOK);
    });
    dialogSeams().projectDialog();
    ASSERT_TRUE(doc().IsModified());
    saveAs_.clear();
    answer(Qt::Key_Y);
    run(ID_APP_EXIT);
    EXPECT_EQ(asked_, "Save changes to -?");
    EXPECT_TRUE(frame().isVisible());
    EXPECT_EQ(doc().m_Name, "Bench");
    saveAs_ = root_ + "/bench.mvl";
    answer(Qt::Key_Y);
    ctrl(Qt::Key_N);
    EXPECT_EQ(mv::iniReadString(saveAs_, "MAIN", "Name", ""), "Bench");
    EXPECT_EQ(doc().m_Name, "");

    // Exit without saving still keeps the edited project as Config.mvl.
    chosen_ = saveAs_;
    ctrl(Qt::Key_O);
    const std::string bench = readAll(saveAs_);
    WhenModal<CProjectDlg>([](CProjectDlg& d) {
        QTest::keyClicks(d.itemAs<QLineEdit>(IDC_PROJECT_NAME_EDIT), " 2");
        xui::postCommandTo(&d, mv::IDOK);
    });
    dialogSeams().projectDialog();
    answer(Qt::Key_N);
    frame().close();
    EXPECT_EQ(asked_, "Save changes to bench.mvl?");
    EXPECT_FALSE(frame().isVisible());
    app_->ExitInstance();
    EXPECT_EQ(readAll(saveAs_), bench);
    EXPECT_EQ(mv::iniReadString(prog_ + "/Config.mvl", "MAIN", "Name", ""), "Bench 2");
}

TEST_F(ModifiedProjectTest, EveryEditMarksTheProjectAndSavingClearsIt) {
    ASSERT_EQ(start({work_}), 1);
    show();
    saveAs_ = work_;
    auto marked = [&] {
        const bool modified = doc().IsModified();
        ctrl(Qt::Key_S);
        EXPECT_FALSE(doc().IsModified()) << "saved";
        return modified;
    };
    // A dialog left without a change marks nothing.
    WhenModal<CProjectDlg>(
        [](CProjectDlg& d) { xui::postCommandTo(&d, mv::IDOK); });
    dialogSeams().projectDialog();
    EXPECT_FALSE(doc().IsModified());

    select(&tile(0, 0));
    run(ID_INSERT_K2270);
    EXPECT_TRUE(marked()) << "a board inserted";
    deleteBoard(1);
    EXPECT_TRUE(marked()) << "a board deleted";
    WhenModal<CChangeModuleDlg>([](CChangeModuleDlg& d) {
        QTest::keyClicks(d.itemAs<QLineEdit>(IDC_NAME_EDIT), "x");
        xui::postCommandTo(&d, mv::IDOK);
    });
    dialogSeams().changeModuleDialog(0);
    EXPECT_TRUE(marked()) << "the station's name";
    WhenModal<CLabelDlg>([](CLabelDlg& d) {
        QTest::keyClicks(d.itemAs<QLineEdit>(IDC_LINE1_EDIT), "In");
        xui::postCommandTo(&d, mv::IDOK);
    });
    dialogSeams().labelDialog(tile(0, 2));
    EXPECT_TRUE(marked()) << "a label line";

    // A parameter changed in the dialog the board's double click opens.
    CModuleTile& board = tile(0, 3);
    ASSERT_EQ(board.Description()->m_Description, "A3104");
    WhenModal<CModulParamDlg>([](CModulParamDlg& d) {
        xui::XGridCtrl& grid = *d.grid();
        QTest::mouseClick(&grid, Qt::LeftButton, {},
                          QPoint(5, (3 - grid.firstVisibleRow()) * grid.rowHeight() + 10));
        WhenModal<CChoiceDlg>([&d](CChoiceDlg& choice) {
            choice.combo()->setCurrentIndex(1);
            xui::postCommandTo(&choice, mv::IDOK);
            xui::postCommandTo(&d, mv::IDOK);
        });
        xui::postCommandTo(&d, IDC_CHANGE);
    });
    QTest::mouseDClick(windowOf(board), Qt::LeftButton, {}, QPoint(10, 100));
    QApplication::processEvents();
    EXPECT_TRUE(marked()) << "a parameter";
    WhenModal<CModulParamDlg>(
        [](CModulParamDlg& d) { xui::postCommandTo(&d, mv::IDOK); });
    QTest::mouseDClick(windowOf(board), Qt::LeftButton, {}, QPoint(10, 100));
    QApplication::processEvents();
    EXPECT_FALSE(doc().IsModified()) << "the parameters only looked at";
}

TEST_F(ModifiedProjectTest, ProjectIsCalledByItsFileNameAsTheSystemSpellsIt) {
    // File names are UTF-8 on the system; the title, the tree and the question show them so.
    const std::string test = root_ + "/Pr\xC3\xBC" "fstand.mvl";
    fs::copy_file(work_, test);
    ASSERT_EQ(start({test}), 1);
    show();
    auto root = [&] { return xui::toCp1252(frame().Tree()->topLevelItem(0)->text(0)); };
    EXPECT_EQ(title(), "Pr\xFC" "fstand.mvl - morvelan");
    EXPECT_EQ(root(), "Pr\xFC" "fstand.mvl");
    deleteBoard(2);
    answer(Qt::Key_Escape);
    ctrl(Qt::Key_N);
    EXPECT_EQ(asked_, "Save changes to Pr\xFC" "fstand.mvl?");
    saveAs_ = root_ + "/\xC3\x9C" "bung.mvl";
    run(ID_FILE_SAVE_AS);
    EXPECT_TRUE(fs::exists(saveAs_));
    EXPECT_EQ(title(), "\xDC" "bung.mvl - morvelan");
    EXPECT_EQ(root(), "\xDC" "bung.mvl");
}

TEST_F(ModifiedProjectTest, ProjectReadOnlyInPartIsNotKeptUntilSavedOrNew) {
    setIni("LOADLAST", "1");
    const std::string config = prog_ + "/Config.mvl";
    const std::string damaged = root_ + "/damaged.mvl";
    std::ofstream(damaged, std::ios::binary)
        << "[MAIN]\r\nModule=2\r\n[M0]\r\nPrints=1\r\n[M0P0]\r\nFilename=X740.kvn\r\n[M1]\r\n"
           "Prints=1\r\n[M1P0]\r\nFilename=GONE.kvn\r\n";
    std::ofstream(root_ + "/refused.prj", std::ios::binary) << std::string("\x95\0\0\0", 4);
    std::ofstream(root_ + "/short.prj", std::ios::binary) << std::string("\x98\0\0\0\x01", 5);
    // Each stopped read in a run of its own; the kept project survives every Exit.
    const std::pair<std::string, bool> reads[] = {{damaged, false},
                                                  {root_ + "/refused.prj", true},
                                                  {root_ + "/short.prj", true},
                                                  {root_ + "/missing.prj", true}};
    fs::copy_file(work_, config);
    for (const auto& [file, import] : reads) {
        SCOPED_TRACE(file);
        ASSERT_EQ(start(), 1);
        show();
        ASSERT_EQ(doc().StationCount(), 2) << "the kept project";
        chosen_ = file;
        if (import)
            run(ID_FILE_IMPORT);
        else
            ctrl(Qt::Key_O);
        EXPECT_TRUE(doc().IsIncomplete());
        answer(Qt::Key_Escape);
        run(ID_APP_EXIT);
        EXPECT_EQ(asked_, "(none)") << "nothing of the user's is lost";
        app_->ExitInstance();
        EXPECT_EQ(readAll(config), original_);
        app_ = std::make_unique<CMorvelanApp>();
        app_->m_CurrentDirectory = [this] { return root_; };
        app_->m_SystemMessage = [](const std::string&, const std::string&) {};
    }
    // Saved under a name, the project read in part is whole again and kept.
    ASSERT_EQ(start(), 1);
    show();
    chosen_ = root_ + "/short.prj";
    run(ID_FILE_IMPORT);
    saveAs_ = root_ + "/part.mvl";
    ctrl(Qt::Key_S);
    EXPECT_FALSE(doc().IsIncomplete());
    app_->ExitInstance();
    EXPECT_EQ(readAll(config), readAll(saveAs_));
}

} // namespace
} // namespace frametest
