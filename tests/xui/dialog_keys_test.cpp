// The platform's keyboard rules in every built dialog, typed as real keys on a private X
// server: Enter and the push buttons, auto-radio groups, multi-line edits, the IP address
// control, the focus cue at open, and F10 and Alt on a menu bar.
#include "tests/xvfb/x_keys.h"
#include "tests/xvfb/xvfb_session.h"

#include "platform/win_styles.h"
#include "xui/dialog_template.h"
#include "xui/ip_address_ctrl.h"
#include "xui/menu_bar_keys.h"
#include "xui/xdialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace mv;
using mvtest::XStroke;
namespace xk = mvtest::xk;

// Each focusable control in the templates carries these styles. The tests add WS_GROUP and the
// button and edit styles on top of them.
constexpr std::uint32_t kTabStop = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
// The upper bound for each Until wait. A condition that never comes true fails its assertion after
// this long instead of hanging the test.
constexpr int kWaitMs = 5000;

// Builds the one QApplication on the first call and returns it to every later test. argc and argv
// are statics because QApplication keeps using them for as long as it exists, and the object is
// never deleted.
QApplication& App() {
    static int argc = 1;
    static char name[] = "dialog_keys_test";
    static char* argv[] = {name, nullptr};
    static auto* app = new QApplication(argc, argv);
    return *app;
}

// A dialog that notes every command it gets instead of ending.
class Recorder : public xui::CXDialog {
public:
    using CXDialog::CXDialog;
    // Command ids in the order they arrived. The tests check its size, then its last entry or its
    // whole contents, after each batch of keys.
    std::vector<int> commands;

protected:
    // The base handler is never called, so an IDOK or IDCANCEL does not close the dialog. One
    // dialog can therefore serve a whole sequence of keys.
    void OnCommand(int id, int code) override {
        if (code == 0) { // clicks, Enter and Escape; not the edits' changes
            commands.push_back(id);
        }
    }
};

class DialogKeys : public ::testing::Test {
protected:
    // Every test here needs the private X server. App() then makes sure the shared QApplication
    // exists before any widget is built.
    void SetUp() override {
        MV_REQUIRE_XVFB();
        App();
    }

    // A CXDialog is shown with ShowModeless, so the test's own code keeps running while the dialog
    // is up. Any other widget is simply shown. The function returns only once the window is both
    // exposed and active.
    static void Open(QWidget& w) {
        if (auto* d = qobject_cast<xui::CXDialog*>(&w)) {
            d->ShowModeless();
        } else {
            w.show();
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // The window takes the input focus as the user's first key would give it.
        ASSERT_TRUE(mvtest::TypeXStrokes(static_cast<std::uint32_t>(w.winId()), {}));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // Both overloads send real key events to the X window behind the widget, so the keys pass
    // through the platform's key handling as a user's would. They return false when the keys could
    // not be sent.
    static bool Type(QWidget& w, const std::vector<XStroke>& strokes) {
        return mvtest::TypeXStrokes(static_cast<std::uint32_t>(w.winId()), strokes);
    }
    static bool Type(QWidget& w, const char* text) {
        return mvtest::TypeXText(static_cast<std::uint32_t>(w.winId()), text);
    }
    // Waits until the window system's keys are handled and `check` holds.
    template <class F> static bool Until(F check) {
        // SyncX runs first so the keys just sent have reached the application. qWaitFor then
        // processes events and rechecks until the condition holds or kWaitMs runs out.
        mvtest::SyncX();
        return QTest::qWaitFor(check, kWaitMs);
    }
    static QWidget* Focus() { return QApplication::focusWidget(); }
};

// Builds one stroke: `key` pressed while every key in `held` is down. For example, K(xk::kTab,
// {xk::kShift}) is Shift+Tab.
XStroke K(std::uint32_t key, std::vector<std::uint32_t> held = {}) { return {key, std::move(held)}; }

// Enter picks its target in this order: a focused BS_PUSHBUTTON, else the BS_DEFPUSHBUTTON, else
// IDOK even when no such control exists. An XBUTTON with the focus does not count as a push
// button.
TEST_F(DialogKeys, EnterPressesTheFocusedPushButtonElseTheDefaultElseSendsOk) {
    const xui::DialogTemplate withDefault = xui::modalDialogTemplate(
        950, "Enter", 200, 80,
        {
            {"Edit", 11, "x", 7, 7, 80, 12, kTabStop},
            {"Button", 12, "Other", 7, 25, 50, 14, kTabStop | BS_PUSHBUTTON},
            {"Button", 13, "Apply", 60, 25, 50, 14, kTabStop | BS_DEFPUSHBUTTON},
            {"XBUTTON", IDCANCEL, "Cancel", 113, 25, 50, 14, kTabStop},
        });
    Recorder d(withDefault);
    Open(d);
    // Focus starts on the edit, the first tab stop, so the first Enter finds no focused push
    // button and goes to Apply (13).
    ASSERT_TRUE(Until([&] { return Focus() == d.item(11); }));
    ASSERT_TRUE(Type(d, {K(xk::kReturn)}));
    ASSERT_TRUE(Until([&] { return d.commands.size() == 1; }));
    EXPECT_EQ(d.commands.back(), 13) << "the default button";
    // Tab moves from the edit to Other (12). With that push button focused, Enter picks it over
    // the default.
    ASSERT_TRUE(Type(d, {K(xk::kTab), K(xk::kReturn)}));
    ASSERT_TRUE(Until([&] { return d.commands.size() == 2; }));
    EXPECT_EQ(d.commands.back(), 12) << "the focused push button";
    // Two more Tabs pass Apply and land on the XBUTTON Cancel. Enter there falls back to Apply.
    ASSERT_TRUE(Type(d, {K(xk::kTab), K(xk::kTab), K(xk::kReturn)}));
    ASSERT_TRUE(Until([&] { return d.commands.size() == 3; }));
    EXPECT_EQ(Focus(), d.item(IDCANCEL));
    EXPECT_EQ(d.commands.back(), 13) << "a gradient button is no push button for Enter";

    const xui::DialogTemplate plain = xui::modalDialogTemplate(
        951, "Enter", 200, 80,
        {
            {"Edit", 11, "x", 7, 7, 80, 12, kTabStop},
            {"XBUTTON", IDOK, "OK", 7, 25, 50, 14, kTabStop},
            {"XBUTTON", IDCANCEL, "Cancel", 60, 25, 50, 14, kTabStop},
        });
    Recorder p(plain);
    Open(p);
    ASSERT_TRUE(Until([&] { return Focus() == p.item(11); }));
    // Enter from the edit, and Enter again on Cancel two Tabs later, both send IDOK, because
    // neither control is a push button and there is no default button.
    ASSERT_TRUE(Type(p, {K(xk::kReturn), K(xk::kTab), K(xk::kTab), K(xk::kReturn)}));
    ASSERT_TRUE(Until([&] { return p.commands.size() == 2; }));
    EXPECT_EQ(p.commands, (std::vector<int>{IDOK, IDOK}));
    ASSERT_TRUE(Type(p, {K(xk::kEscape)}));
    ASSERT_TRUE(Until([&] { return p.commands.size() == 3; }));
    EXPECT_EQ(p.commands.back(), IDCANCEL);
}

// Items 11, 13 and 14 form one auto-radio group, running from the WS_GROUP on 11 to the next
// WS_GROUP on 15. The static in between is not a radio.
TEST_F(DialogKeys, TheCheckedRadioIsTheGroupsTabStopAndArrowsMoveFocusAndCheckAround) {
    constexpr std::uint32_t kRadio = kTabStop | BS_AUTORADIOBUTTON;
    const xui::DialogTemplate t = xui::modalDialogTemplate(
        952, "Radio", 200, 110,
        {
            {"Edit", 10, "", 7, 7, 80, 12, kTabStop | WS_GROUP},
            {"Button", 11, "A", 7, 25, 40, 10, kRadio | WS_GROUP},
            {"Static", 12, "between", 60, 25, 60, 10, WS_CHILD | WS_VISIBLE},
            {"Button", 13, "B", 7, 39, 40, 10, kRadio},
            {"Button", 14, "C", 7, 53, 40, 10, kRadio},
            {"Edit", 15, "", 7, 70, 80, 12, kTabStop | WS_GROUP},
        });
    Recorder d(t);
    auto radio = [&](int id) { return d.itemAs<QRadioButton>(id); };
    // B is checked before the dialog opens, so the group's tab stop is B rather than the first
    // radio.
    radio(13)->setChecked(true);
    Open(d);
    ASSERT_TRUE(Until([&] { return Focus() == d.item(10); }));
    ASSERT_TRUE(Type(d, {K(xk::kTab)}));
    ASSERT_TRUE(Until([&] { return Focus() == radio(13); })) << "Tab enters at the checked one";
    ASSERT_TRUE(Type(d, {K(xk::kTab)}));
    ASSERT_TRUE(Until([&] { return Focus() == d.item(15); })) << "one stop for the group";
    ASSERT_TRUE(Type(d, {K(xk::kTab, {xk::kShift})}));
    ASSERT_TRUE(Until([&] { return Focus() == radio(13); }));
    // Each arrow moves the focus to the next radio and checks it, and every such check sends a
    // click command. The three arrows here send 14, then 11, then 14 again.
    ASSERT_TRUE(Type(d, {K(xk::kDown)}));
    ASSERT_TRUE(Until([&] { return Focus() == radio(14) && radio(14)->isChecked(); }));
    ASSERT_TRUE(Type(d, {K(xk::kDown)}));
    ASSERT_TRUE(Until([&] { return Focus() == radio(11) && radio(11)->isChecked(); }))
        << "Down at the last wraps to the first";
    ASSERT_TRUE(Type(d, {K(xk::kUp)}));
    ASSERT_TRUE(Until([&] { return Focus() == radio(14) && radio(14)->isChecked(); }))
        << "Up at the first wraps to the last";
    // Space on the already checked C sends a fourth command, 14, and the check stays where it is.
    ASSERT_TRUE(Type(d, {K(xk::kSpace)}));
    ASSERT_TRUE(Until([&] { return d.commands.size() == 4; }));
    EXPECT_TRUE(radio(14)->isChecked());
    EXPECT_FALSE(radio(11)->isChecked());
    EXPECT_EQ(d.commands, (std::vector<int>{14, 11, 14, 14}));
    // The new checked button is the stop now.
    ASSERT_TRUE(Type(d, {K(xk::kTab), K(xk::kTab, {xk::kShift})}));
    ASSERT_TRUE(Until([&] { return Focus() == radio(14); }));
}

// A multi-line edit without ES_WANTRETURN hands Tab and Enter to the dialog, while Ctrl+Tab and
// Ctrl+Enter type a tab and a line break into it. With ES_WANTRETURN, Enter makes a new line
// instead of sending IDOK.
TEST_F(DialogKeys, MultiLineEditsLeaveTabAndEnterToTheDialogUnlessTheyWantReturn) {
    const xui::DialogTemplate t = xui::modalDialogTemplate(
        953, "Lines", 200, 120,
        {
            {"Edit", 10, "", 7, 7, 180, 30, kTabStop | WS_VSCROLL | ES_MULTILINE},
            {"Edit", 11, "", 7, 42, 80, 12, kTabStop},
            {"Edit", 12, "", 7, 60, 180, 30, kTabStop | ES_MULTILINE | ES_WANTRETURN},
        });
    Recorder d(t);
    auto* comment = d.itemAs<QPlainTextEdit>(10);
    auto* wants = d.itemAs<QPlainTextEdit>(12);
    Open(d);
    ASSERT_TRUE(Until([&] { return Focus() == comment; }));
    ASSERT_TRUE(Type(d, "ab"));
    ASSERT_TRUE(Type(d, {K(xk::kTab)}));
    ASSERT_TRUE(Until([&] { return Focus() == d.item(11); }));
    ASSERT_TRUE(Type(d, {K(xk::kTab, {xk::kShift})}));
    ASSERT_TRUE(Until([&] { return Focus() == comment; }));
    // Ctrl+Tab, Ctrl+Enter and c are appended after the ab typed earlier, giving ab, a tab, a line
    // break, then c.
    ASSERT_TRUE(Type(d, {K(xk::kTab, {xk::kControl}), K(xk::kReturn, {xk::kControl}), K('c')}));
    ASSERT_TRUE(Until([&] { return comment->toPlainText() == "ab\t\nc"; }))
        << comment->toPlainText().toStdString();
    // A plain Enter in the same edit acts as the dialog's Enter. There is no push button, so IDOK
    // is recorded and the text stays unchanged.
    ASSERT_TRUE(Type(d, {K(xk::kReturn)}));
    ASSERT_TRUE(Until([&] { return !d.commands.empty(); }));
    EXPECT_EQ(d.commands, (std::vector<int>{IDOK}));
    EXPECT_EQ(comment->toPlainText(), "ab\t\nc");

    // Two Tabs from edit 10 reach edit 12. Its Enter becomes a line break between x and y, and the
    // command count staying at 1 shows that no IDOK went out.
    ASSERT_TRUE(Type(d, {K(xk::kTab), K(xk::kTab), K('x'), K(xk::kReturn), K('y')}));
    ASSERT_TRUE(Until([&] { return wants->toPlainText() == "x\ny"; }))
        << wants->toPlainText().toStdString();
    EXPECT_EQ(d.commands.size(), 1u);
}

// The four fields count as one tab stop. Tab enters at field 0 with its text selected, Tab leaves
// from field 3, and Shift+Tab coming back also lands on field 0.
TEST_F(DialogKeys, TheAddressIsOneTabStopAndTakesATypedAddressAfterTabOrClick) {
    const xui::DialogTemplate t = xui::modalDialogTemplate(
        954, "Address", 200, 80,
        {
            {"Edit", 10, "", 7, 7, 80, 12, kTabStop},
            {"SysIPAddress32", 11, "", 7, 25, 100, 13, kTabStop},
            {"Edit", 12, "", 7, 45, 80, 12, kTabStop},
        });
    Recorder d(t);
    auto* ip = d.itemAs<xui::CIpAddressCtrl>(11);
    // Every field now shows 0, which the entering Tab finds selected in field 0.
    ip->SetAddress(0u);
    auto address = [&] {
        std::uint32_t a = 0;
        ip->GetAddress(a);
        return a;
    };
    Open(d);
    ASSERT_TRUE(Until([&] { return Focus() == d.item(10); }));
    ASSERT_TRUE(Type(d, {K(xk::kTab)}));
    ASSERT_TRUE(Until([&] { return Focus() == ip->fieldEdit(0); }));
    EXPECT_EQ(ip->fieldEdit(0)->selectedText(), "0");
    ASSERT_TRUE(Type(d, "127.0.0.1"));
    ASSERT_TRUE(Until([&] { return address() == 0x7F000001u; })) << std::hex << address();
    ASSERT_TRUE(Type(d, {K(xk::kTab)}));
    ASSERT_TRUE(Until([&] { return Focus() == d.item(12); })) << "Tab leaves from any field";
    ASSERT_TRUE(Type(d, {K(xk::kTab, {xk::kShift})}));
    ASSERT_TRUE(Until([&] { return Focus() == ip->fieldEdit(0); }));
    // Coming back puts the focus on field 0 again, not on field 3 where Tab left, and the whole
    // field is selected.
    EXPECT_EQ(ip->fieldEdit(0)->selectedText(), "127");
    ASSERT_TRUE(Type(d, {K(xk::kTab, {xk::kShift})}));
    ASSERT_TRUE(Until([&] { return Focus() == d.item(10); }));

    // A click before the 0 of the first field, then the address typed.
    ip->SetAddress(0u);
    QLineEdit* first = ip->fieldEdit(0);
    // The click point is x = 1 in the field, halfway down. It is mapped into the dialog's
    // coordinates because ClickXWindow is given the dialog's window.
    const QPoint left = first->mapTo(&d, QPoint(1, first->height() / 2));
    ASSERT_TRUE(mvtest::ClickXWindow(static_cast<std::uint32_t>(d.winId()), left.x(), left.y()));
    ASSERT_TRUE(Until([&] { return Focus() == first; }));
    ASSERT_TRUE(Type(d, "10.1.2.3"));
    ASSERT_TRUE(Until([&] { return address() == 0x0A010203u; })) << std::hex << address();
    // Backspace at a field's start goes back to the end of the one before.
    ASSERT_TRUE(Type(d, {K(xk::kBackspace), K(xk::kBackspace), K('9')}));
    ASSERT_TRUE(Until([&] { return address() == 0x0A011D00u; })) << std::hex << address();
    // A "0" typed into a field stays: 192.168.001.002 by full fields.
    ip->SetAddress(0u);
    // Shift+Tab out and Tab back in reselect the 0 in field 0, so typing starts in a selected
    // field rather than at a click position.
    ASSERT_TRUE(Type(d, {K(xk::kTab, {xk::kShift}), K(xk::kTab)}));
    ASSERT_TRUE(Until([&] { return Focus() == ip->fieldEdit(0); }));
    ASSERT_TRUE(Type(d, "192168001002"));
    ASSERT_TRUE(Until([&] { return address() == 0xC0A80102u; })) << std::hex << address();
}

// Static 9 is not a tab stop, so the edit gets the first focus. Its text starts selected, and the
// dialog is marked for a keyboard focus change so the focus cue is drawn.
TEST_F(DialogKeys, TheFocusAtOpenIsMarkedAndAPlainEditsTextSelected) {
    const xui::DialogTemplate t = xui::modalDialogTemplate(
        955, "Open", 200, 60,
        {
            {"Static", 9, "Label", 7, 7, 40, 12, WS_CHILD | WS_VISIBLE},
            {"Edit", 10, "42", 50, 7, 80, 12, kTabStop},
            {"XBUTTON", IDOK, "OK", 7, 30, 50, 14, kTabStop},
        });
    Recorder d(t);
    Open(d);
    ASSERT_TRUE(Until([&] { return Focus() == d.item(10); }));
    EXPECT_EQ(d.itemAs<QLineEdit>(10)->selectedText(), "42");
    EXPECT_TRUE(d.testAttribute(Qt::WA_KeyboardFocusChange));
}

// After enableMenuBarKeys, both Alt and F10 highlight the File title without opening its menu.
// Escape removes the highlight and gives the focus back to the editor.
TEST_F(DialogKeys, F10AndAltEnterTheMenuBarAtItsFirstTitleAndEscapeLeavesIt) {
    QMainWindow window;
    window.setWindowTitle("Menus");
    QMenu* file = window.menuBar()->addMenu("File");
    file->addAction("Open");
    window.menuBar()->addMenu("View")->addAction("Bar");
    auto* editor = new QLineEdit(&window);
    window.setCentralWidget(editor);
    xui::enableMenuBarKeys(window.menuBar());
    window.resize(300, 200);
    Open(window);
    // The editor holds the focus before any key is pressed, and that is where Escape must return
    // it.
    editor->setFocus();
    QMenuBar* bar = window.menuBar();
    const QRect title = bar->actionGeometry(file->menuAction());
    // The title's pixels with no highlight. They are compared after each key to see the highlight
    // appear and then go away.
    const QImage before = bar->grab(title).toImage();
    // Each pass must end in the state it started from, because the next pass compares against the
    // same `before` image.
    for (std::uint32_t key : {xk::kAlt, xk::kF10}) {
        SCOPED_TRACE(key == xk::kF10 ? "F10" : "Alt");
        ASSERT_TRUE(Type(window, {K(key)}));
        ASSERT_TRUE(Until([&] { return bar->activeAction() == file->menuAction(); }));
        EXPECT_FALSE(file->isVisible()) << "the title is highlighted, its menu not dropped";
        EXPECT_NE(bar->grab(title).toImage(), before) << "the highlight shows";
        ASSERT_TRUE(Type(window, {K(xk::kEscape)}));
        ASSERT_TRUE(Until([&] { return bar->activeAction() == nullptr && Focus() == editor; }));
        EXPECT_EQ(bar->grab(title).toImage(), before);
    }
}

} // namespace
