// The module insertion dialogs over the sample catalogue: what each lists and in which order,
// a new station with its name, comment and tile place, boards added and deleted up to the 99
// limit and the first empty row, Cancel, the station dialog, and the module list's button.
#include "dialog_test_util.h"

#include "morvelan/core/module_tile.h"
#include "morvelan/core/station.h"
#include "morvelan/ui/dialog_templates.h"
#include "morvelan/ui/modul_list_dlg.h"
#include "morvelan/ui/module_insert_dlgs.h"
#include "xui/qt_text.h"
#include "xui/window_class.h"

#include <QLineEdit>

namespace {

using namespace morvelan;
using Strings = std::vector<std::string>;

// Fixture for the insertion dialogs. Each test gets its own CMorvelanDoc, because gtest builds a
// new fixture object for every test.
class InsertDialogs : public dlgtest::DialogTest {
protected:
    // The base set-up runs first, then OnNewDocument. Every test therefore starts from a document
    // with no stations, as the StationCount of 0 in the first test shows.
    void SetUp() override {
        DialogTest::SetUp();
        doc.OnNewDocument();
    }
    // QString::fromLatin1 turns each byte into one character, so a byte above 0x7F such as \xE4
    // arrives as a single letter. If the id names no QLineEdit, ASSERT_NE fails the test and
    // returns from this void helper at once.
    void SetEdit(xui::CXDialog& d, int id, const char* text) {
        auto* e = d.itemAs<QLineEdit>(id);
        ASSERT_NE(e, nullptr);
        e->setText(QString::fromLatin1(text));
    }
    // Adds a station through the insertion dialog and returns its head tile.
    CModuleTile* AddStation(const std::string& type) {
        Workspace ws(&doc);
        CInsertControlModuleDlg d(catalogue, ws);
        d.ShowModeless();
        // Row 0 of the grid is the heading, so the row to click is the type's position in the
        // listed heads plus one. For "X740", the third head, that is index 2 + 1 = row 3.
        const Strings heads = Column(*d.grid(), 0);
        const auto at = std::find(heads.begin(), heads.end(), type);
        ClickRow(*d.grid(), static_cast<int>(at - heads.begin()) + 1);
        // OK creates the station and closes the dialog. newTile then returns the head tile it
        // placed.
        Command(d, mv::IDOK);
        return d.newTile();
    }
    using Workspace = dlgtest::Workspace;
    CMorvelanDoc doc;
};

TEST_F(InsertDialogs, ControlModuleMakesANewStation) {
    Workspace ws(&doc);
    // The scroll offsets are set on docHooks before the dialog opens, so the placement checked
    // below is made with them in place.
    docHooks.hScroll = 5;
    docHooks.vScroll = 7;
    CInsertControlModuleDlg d(catalogue, ws);
    d.ShowModeless();
    xui::XGridCtrl& g = *d.grid();
    // Five rows are the heading plus the four heads that Column lists below. The two columns hold
    // type and description.
    EXPECT_EQ(g.rowCount(), 5);
    EXPECT_EQ(g.columnCount(), 2);
    EXPECT_EQ(g.columnWidth(0), 150);
    EXPECT_EQ(g.columnWidth(1), 284);
    EXPECT_EQ(g.fixedColumnCount(), 0);
    EXPECT_EQ(g.selectionMode(), 1);
    EXPECT_EQ(g.rowTextColor(1), 0xFF0000u);
    EXPECT_EQ(Column(g, 0), (Strings{"H100", "X720", "X740", "X740N"}));
    // Row 3 is X740, the third head, which is also the row clicked below.
    EXPECT_EQ(Cell(g, 3, 1), "Network controller X740, Ethernet and RS232");
    EXPECT_EQ(Cell(g, 0, 0), "Module");
    EXPECT_EQ(d.windowTitle(), "Insert control module");
    EXPECT_EQ(xui::windowText(d.item(mv::IDCANCEL)), "Cancel");

    // OK without a selection leaves the dialog open and changes nothing.
    Command(d, mv::IDOK);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(doc.StationCount(), 0);

    ClickRow(g, 3);
    SetEdit(d, IDC_NAME_EDIT, "Press line");
    SetEdit(d, IDC_COMMENT_EDIT, "Hall 2");
    Command(d, mv::IDOK);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), mv::IDOK);
    ASSERT_EQ(doc.StationCount(), 1);
    CStation* station = doc.Station(0);
    EXPECT_EQ(station->m_Name, "Press line");
    EXPECT_EQ(station->m_Comment, "Hall 2");
    ASSERT_EQ(station->TileCount(), 1);
    CModuleTile* tile = station->Tile(0);
    EXPECT_EQ(tile, d.newTile());
    EXPECT_EQ(tile->Description()->m_Description, "X740");
    EXPECT_EQ(tile->m_Slot, 0);
    // The head lands at 15, 143 with size 82 by 300. The boards in the next test are placed from
    // this width of 82.
    EXPECT_EQ(tile->x, 15);
    EXPECT_EQ(tile->y, 143);
    EXPECT_EQ(tile->cx, 82);
    EXPECT_EQ(tile->cy, 300);
    EXPECT_TRUE(tile->visible);
    // Workspace calls are recorded in order: the tree is refilled and the view repainted before
    // the new tile is selected in the tree.
    EXPECT_EQ(ws.calls, (Strings{"FillTree", "RepaintView", "SelectModul"}));
    EXPECT_EQ(ws.selectedInTree, tile);

    // A second head makes a second station; the picture head is listed and placed too.
    CModuleTile* picture = AddStation("H100");
    ASSERT_EQ(doc.StationCount(), 2);
    EXPECT_EQ(doc.Station(1)->Tile(0), picture);
    EXPECT_EQ(picture->m_Station, 1);
}

TEST_F(InsertDialogs, AddModulesChoosesDeletesAndPlacesBoards) {
    CModuleTile* head = AddStation("X740");
    ASSERT_NE(head, nullptr);
    // The add-modules dialog works on the station of docHooks.selected. The last block of the next
    // test clears it, and OK then adds nothing.
    docHooks.selected = head;
    docHooks.hScroll = 10;
    Workspace ws(&doc);
    CAddModulesDlg d(catalogue, ws);
    d.ShowModeless();
    xui::XGridCtrl& src = *d.source();
    xui::XGridCtrl& dst = *d.chosen();
    EXPECT_EQ(Column(src, 0), (Strings{"@D615", "@D619", "A3104", "A3204", "C643", "D2110", "D2210",
                                       "K614", "K618"}));
    // Ten source rows are the heading and nine boards. The chosen grid's 100 rows are the heading
    // and the 99 slots that the next test fills to the limit.
    EXPECT_EQ(src.rowCount(), 10);
    EXPECT_EQ(src.columnWidth(0), 100);
    EXPECT_EQ(src.columnWidth(1), 250);
    EXPECT_EQ(dst.rowCount(), 100);
    EXPECT_EQ(dst.columnCount(), 1);
    EXPECT_EQ(dst.columnWidth(0), 130);
    EXPECT_EQ(Cell(dst, 0, 0), "Module");
    EXPECT_EQ(xui::windowText(d.item(IDC_ADD)), "Add");

    // Add without a source row, Delete without a chosen row: nothing.
    Command(d, IDC_ADD);
    Command(d, IDC_DELETE);
    EXPECT_EQ(d.chosenCount(), 0);

    // Source rows count from 1 under the heading, so row 6 is the sixth board. Each Add appends
    // below the last chosen board.
    for (int row : {6, 3, 7}) { // D2110, A3104, D2210
        ClickRow(src, row);
        Command(d, IDC_ADD);
    }
    EXPECT_EQ(Column(dst, 0), (Strings{"D2110", "A3104", "D2210"}));
    EXPECT_EQ(dst.rowTextColor(2), 0xFF0000u);
    // Row 2 of the chosen grid is A3104; deleting it moves D2210 up into row 2.
    ClickRow(dst, 2);
    Command(d, IDC_DELETE);
    EXPECT_EQ(Column(dst, 0), (Strings{"D2110", "D2210"}));
    EXPECT_EQ(d.chosenCount(), 2);
    // An empty row and the heading are never deleted; the next Add lands below the last board.
    ClickRow(dst, 5);
    Command(d, IDC_DELETE);
    ClickRow(dst, 0);
    Command(d, IDC_DELETE);
    EXPECT_EQ(d.chosenCount(), 2);
    ClickRow(src, 9);
    Command(d, IDC_ADD);
    EXPECT_EQ(Column(dst, 0), (Strings{"D2110", "D2210", "K618"}));

    // OK turns the chosen list, top to bottom, into tiles 1 to 3 after the head.
    Command(d, mv::IDOK);
    EXPECT_EQ(d.result(), mv::IDOK);
    CStation* station = doc.Station(0);
    ASSERT_EQ(station->TileCount(), 4);
    const Strings types{"X740", "D2110", "D2210", "K618"};
    for (int i = 1; i < 4; ++i) {
        CModuleTile* t = station->Tile(i);
        EXPECT_EQ(t->Description()->m_Description, types[static_cast<std::size_t>(i)]);
        // Boards count their slots from 0, just as the head's slot is also 0.
        EXPECT_EQ(t->m_Slot, i - 1);
        EXPECT_EQ(t->m_Station, 0);
        // Each board is 41 wide and starts right of the 82-wide head. For i = 1 this gives 82 + 20
        // + 41 - 41 - 10 = 92, then 133 and 174, one board width per step.
        EXPECT_EQ(t->x, 82 + 20 + i * 41 - 41 - 10);
        EXPECT_EQ(t->y, 150);
        EXPECT_EQ(t->cx, 41);
        EXPECT_FALSE(t->visible);
    }
    // After OK the tree selects the last board added, tile 3.
    EXPECT_EQ(ws.selectedInTree, station->Tile(3));
}

TEST_F(InsertDialogs, AddModulesLimitsEmptyRowsAndCancel) {
    CModuleTile* head = AddStation("X720");
    docHooks.selected = head;
    {
        Workspace ws(&doc);
        CAddModulesDlg d(catalogue, ws);
        d.ShowModeless();
        ClickRow(*d.source(), 1);
        // The two Adds beyond the 99 slots are ignored: the count stays at 99 and the last slot,
        // row 99, holds @D615 from source row 1.
        for (int i = 0; i < 101; ++i)
            Command(d, IDC_ADD);
        EXPECT_EQ(d.chosenCount(), 99);
        EXPECT_EQ(Cell(*d.chosen(), 99, 0), "@D615");
        // Cancel adds nothing but refreshes tree and view.
        Command(d, mv::IDCANCEL);
        EXPECT_EQ(d.result(), mv::IDCANCEL);
        // Cancel records no SelectModul, and the station keeps only its head.
        EXPECT_EQ(ws.calls, (Strings{"FillTree", "RepaintView"}));
        EXPECT_EQ(doc.Station(0)->TileCount(), 1);
    }
    {
        // Boards below the first empty row are not added.
        Workspace ws(&doc);
        CAddModulesDlg d(catalogue, ws);
        d.ShowModeless();
        ClickRow(*d.source(), 8);
        Command(d, IDC_ADD);
        Command(d, IDC_ADD);
        // The text written with SetCellText lies past the first empty row. OK stops at that gap,
        // so the station gains only the two K614 boards from row 8: three tiles with the head.
        d.chosen()->SetCellText(0, 4, "D2110");
        Command(d, mv::IDOK);
        EXPECT_EQ(doc.Station(0)->TileCount(), 3);
        EXPECT_EQ(doc.Station(0)->Tile(2)->Description()->m_Description, "K614");
    }
    {
        // Without a current station OK adds nothing and ends with Cancel.
        docHooks.selected = nullptr;
        Workspace ws(&doc);
        CAddModulesDlg d(catalogue, ws);
        d.ShowModeless();
        ClickRow(*d.source(), 1);
        Command(d, IDC_ADD);
        Command(d, mv::IDOK);
        // With no selected station the result is IDCANCEL even though OK was pressed. The count of
        // 3 is what the previous block left.
        EXPECT_EQ(d.result(), mv::IDCANCEL);
        EXPECT_EQ(doc.Station(0)->TileCount(), 3);
    }
}

TEST_F(InsertDialogs, ChangeModuleEditsTheStation) {
    CModuleTile* head = AddStation("X740");
    CStation& station = *doc.Station(head->m_Station);
    station.m_Name = "Old";
    station.m_Comment = "Note";
    {
        // The dialog edits the given station directly, so Cancel below must leave m_Name at "Old".
        CChangeModuleDlg d(station);
        d.ShowModeless();
        // The two rows are the heading and the station's head with its type and description.
        EXPECT_EQ(d.grid()->rowCount(), 2);
        EXPECT_EQ(Cell(*d.grid(), 1, 0), "X740");
        EXPECT_EQ(Cell(*d.grid(), 1, 1), "Network controller X740, Ethernet and RS232");
        EXPECT_EQ(Cell(*d.grid(), 0, 1), "Description");
        EXPECT_EQ(d.itemAs<QLineEdit>(IDC_NAME_EDIT)->text(), "Old");
        SetEdit(d, IDC_NAME_EDIT, "New");
        Command(d, mv::IDCANCEL);
        EXPECT_EQ(station.m_Name, "Old");
    }
    CChangeModuleDlg d(station);
    d.ShowModeless();
    EXPECT_EQ(d.windowTitle(), "Change module");
    // The non-ASCII byte must travel through the edit and back into the std::string as the same
    // single byte.
    SetEdit(d, IDC_NAME_EDIT, "New \xE4");
    // An empty comment is written too, replacing "Note".
    SetEdit(d, IDC_COMMENT_EDIT, "");
    Command(d, mv::IDOK);
    EXPECT_EQ(station.m_Name, "New \xE4");
    EXPECT_EQ(station.m_Comment, "");
}

TEST_F(InsertDialogs, ModuleListShowsTheCatalogueAndStaysOpen) {
    // Both picture settings must list the same catalogue rows, and each pass ends with OK.
    for (bool pictures : {false, true}) {
        CModulListDlg d(catalogue, pictures);
        d.ShowModeless();
        xui::XGridCtrl& g = *d.grid();
        EXPECT_EQ(g.rowCount(), catalogue.GetSize() + 1);
        EXPECT_EQ(Column(g, 0), (Strings{"@D615", "@D619", "A3104", "A3204", "C643", "D2110",
                                         "D2210", "H100", "K614", "K618", "X720", "X740", "X740N"}));
        // Column 2 holds the file name. Row 12 is X740 and row 13 X740N, the last two of the
        // thirteen listed types.
        EXPECT_EQ(Cell(g, 12, 2), "X740.kvn");
        EXPECT_EQ(Cell(g, 13, 2), "X740N.kvn");
        EXPECT_EQ(Cell(g, 14, 0), "");
        EXPECT_EQ(g.rowTextColor(13), 0xFF0000u);
        EXPECT_EQ(g.rowTextColor(14), 0u);
        EXPECT_EQ(g.columnWidth(2), 133);
        EXPECT_EQ(xui::windowText(d.item(IDC_COUNT_LABEL)).toStdString(),
                  std::to_string(catalogue.GetSize()));
        EXPECT_EQ(xui::windowText(d.item(mv::IDCANCEL)), "Info");
        // Button 2 without a selection or on an empty row does nothing.
        Command(d, mv::IDCANCEL);
        ClickRow(g, 14);
        Command(d, mv::IDCANCEL);
        ClickRow(g, 6);
        Command(d, mv::IDCANCEL);
        EXPECT_TRUE(d.isVisible());
        // OK closes the list with result IDOK.
        Command(d, mv::IDOK);
        EXPECT_EQ(d.result(), mv::IDOK);
    }
    EXPECT_EQ(documentation, (Strings{"D2110"}));
    EXPECT_EQ(information, (Strings{"D2110"}));
}

} // namespace
