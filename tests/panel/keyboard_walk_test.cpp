// The panel's dialogs walked by keyboard alone, real keys on a private X server against the
// simulated station: addresses typed into the IP data dialog reach the controller, the ident
// code takes no tabs and its dialog ends on Enter, and F10 enters the service dialog's menu
// without ending the dialog on Escape.
#include "panel/core/panel_app.h"
#include "panel/ui/advanced_dlg.h"
#include "panel/ui/etype_dlg.h"
#include "panel/ui/ip_data_dlg.h"
#include "panel/ui/panel_clock.h"
#include "panel/ui/panel_session.h"
#include "panel/ui/panel_templates.h"
#include "platform/ini_file.h"
#include "tests/panel/host_fixture.h"
#include "tests/xvfb/x_keys.h"
#include "tests/xvfb/xvfb_session.h"
#include "xui/ip_address_ctrl.h"
#include "xui/message_dlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>

namespace x740panel::test {
namespace {

namespace xk = mvtest::xk;
using mvtest::XStroke;

// Creates one QApplication on first call and never deletes it, so every test in the program shares
// it; argc and argv are static because QApplication needs them to stay valid for its whole
// lifetime.
QApplication& App() {
    static int argc = 1;
    static char name[] = "panel_keyboard_walk_test";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

class PanelKeyboard : public ::testing::Test {
protected:
    // Order matters: without a private X server the test is skipped; the application exists before
    // any widget; the station listens before A_OpenNet gives its handle to the app, and only then
    // does InitInstance run. Message requests go to the presenter, which records each first line
    // in `messages` and answers IDOK at once.
    void SetUp() override {
        MV_REQUIRE_XVFB();
        App();
        ASSERT_TRUE(sim.StartAtServicePort());
        theApp().m_Handle = A_OpenNet(sim.address, 32000);
        theApp().InitInstance();
        RegisterPanelClasses();
        SetPanelClock(&clock);
        xui::setMessagePresenter([this](const xui::MessageRequest& r) {
            messages.push_back(r.line1);
            return mv::IDOK;
        });
    }
    // Clears the presenter and the clock hook, then closes the link opened in SetUp.
    void TearDown() override {
        xui::setMessagePresenter({});
        SetPanelClock(nullptr);
        A_Close(theApp().m_Handle);
    }

    // Shows the dialog without a modal loop so the test body keeps driving it. It waits for the X
    // server to expose it, sends an empty stroke list to its window, and then waits until Qt
    // reports it active.
    static void Open(xui::CXDialog& d) {
        d.ShowModeless();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        ASSERT_TRUE(mvtest::TypeXStrokes(static_cast<std::uint32_t>(d.winId()), {}));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    }
    // SyncX runs before returning, so the X server has taken the keys; Qt may still need Until to
    // see their effect.
    static bool Type(QWidget& w, const std::vector<XStroke>& keys) {
        const bool typed = mvtest::TypeXStrokes(static_cast<std::uint32_t>(w.winId()), keys);
        mvtest::SyncX();
        return typed;
    }
    static bool Type(QWidget& w, const char* text) {
        const bool typed = mvtest::TypeXText(static_cast<std::uint32_t>(w.winId()), text);
        mvtest::SyncX();
        return typed;
    }
    // Polls `check` for up to 5000 ms while Qt processes events, so queued key and focus events
    // can land; false on time-out.
    template <class F> static bool Until(F check) { return QTest::qWaitFor(check, 5000); }
    static QWidget* Focus() { return QApplication::focusWidget(); }

    PanelInstall install;
    PanelStation sim;
    mv::FakeClock clock;
    std::vector<std::string> messages;
};

TEST_F(PanelKeyboard, AddressesTypedIntoIpDataReachTheController) {
    CIPDataDlg dlg;
    Open(dlg);
    auto* address = dlg.itemAs<xui::CIpAddressCtrl>(kIpAddressId);
    auto* mask = dlg.itemAs<xui::CIpAddressCtrl>(kSubnetMaskId);
    auto* gateway = dlg.itemAs<xui::CIpAddressCtrl>(kGatewayId);
    ASSERT_TRUE(Until([&] { return Focus() == address->fieldEdit(0); }))
        << "the serial number is disabled: the address is the first stop";
    // The whole dotted address goes into the first field, and the control spreads it itself: one
    // Tab afterwards already leaves the control for the mask.
    ASSERT_TRUE(Type(dlg, "192.168.1.20"));
    ASSERT_TRUE(Type(dlg, {{xk::kTab, {}}}));
    ASSERT_TRUE(Until([&] { return Focus() == mask->fieldEdit(0); }));
    ASSERT_TRUE(Type(dlg, "255.255.255.0"));
    ASSERT_TRUE(Type(dlg, {{xk::kTab, {}}}));
    ASSERT_TRUE(Until([&] { return Focus() == gateway->fieldEdit(0); }));
    ASSERT_TRUE(Type(dlg, "192.168.1.1"));
    ASSERT_TRUE(Type(dlg, {{xk::kTab, {}}}));
    // After the gateway, Tab passes to the DHCP item, and Return there ends the dialog with
    // kIpDataWritten.
    ASSERT_TRUE(Until([&] { return Focus() == dlg.item(kUseDhcpId); }));
    ASSERT_TRUE(Type(dlg, {{xk::kReturn, {}}}));
    ASSERT_TRUE(Until([&] { return !dlg.isVisible(); }));
    EXPECT_EQ(dlg.result(), kIpDataWritten);
    const auto module = sim.services.record(x740sim::RecordKind::ModulConfig);
    EXPECT_EQ(module.text("ip"), "192.168.1.20");
    EXPECT_EQ(module.text("mask"), "255.255.255.0");
    EXPECT_EQ(module.text("gateway"), "192.168.1.1");
}

TEST_F(PanelKeyboard, IdentCodeTakesNoTabsAndTheDialogEndsOnEnter) {
    // Switches the ini file to ETYPE=1; the cache is cleared before InitInstance runs again so the
    // app reads the new file.
    PanelInstall::Write(install.dir + "/morvelan.ini", "[Setup]\r\nETYPE=1\r\n");
    mv::iniClearCache();
    theApp().InitInstance();
    CETypeDlg dlg;
    Open(dlg);
    auto* component = dlg.itemAs<QLineEdit>(kComponentIdEditId);
    auto* code = dlg.itemAs<QPlainTextEdit>(kIdentCodeEditId);
    ASSERT_TRUE(Until([&] { return Focus() == component; }));
    EXPECT_EQ(component->selectedText(), "0") << "a plain edit opens with its text selected";
    // The selected "0" is replaced, so the component ID becomes 7; the next field gets 3, and the
    // two key the stored code checked below.
    ASSERT_TRUE(Type(dlg, "7"));
    ASSERT_TRUE(Type(dlg, {{xk::kTab, {}}}));
    ASSERT_TRUE(Type(dlg, "3"));
    ASSERT_TRUE(Type(dlg, {{xk::kTab, {}}}));
    ASSERT_TRUE(Until([&] { return Focus() == code; }));
    ASSERT_TRUE(Type(dlg, "AB"));
    // Tab in the ident code edit moves focus to the Read button instead of inserting a tab
    // character.
    ASSERT_TRUE(Type(dlg, {{xk::kTab, {}}}));
    ASSERT_TRUE(Until([&] { return Focus() == dlg.item(kReadIdentCodeId); }));
    // Shift+Tab returns to the code edit, and Ctrl+Return adds a line break there without ending
    // the dialog.
    ASSERT_TRUE(Type(dlg, {{xk::kTab, {xk::kShift}}, {xk::kReturn, {xk::kControl}}}));
    ASSERT_TRUE(Type(dlg, "CD"));
    ASSERT_TRUE(Until([&] { return code->toPlainText() == "AB\nCD"; }))
        << code->toPlainText().toStdString();
    // "Write IdentCode" by a real click.
    QWidget* write = dlg.item(kWriteIdentCodeId);
    // The click goes to the dialog's X window, so the button's centre is mapped into dialog
    // coordinates.
    const QPoint centre = write->mapTo(&dlg, write->rect().center());
    ASSERT_TRUE(mvtest::ClickXWindow(static_cast<std::uint32_t>(dlg.winId()), centre.x(),
                                     centre.y()));
    ASSERT_TRUE(Until([&] { return sim.services.identCode(7, 3).has_value(); }));
    // The edit holds a plain line feed; the station receives CR LF.
    EXPECT_EQ(sim.services.identCode(7, 3).value_or(""), "AB\r\nCD");
    EXPECT_EQ(messages, (std::vector<std::string>{"Successfully stored IdentCode"}));
    ASSERT_TRUE(Type(dlg, {{xk::kTab, {}}, {xk::kReturn, {}}}));
    ASSERT_TRUE(Until([&] { return !dlg.isVisible(); }));
    EXPECT_EQ(dlg.result(), mv::IDOK);
}

TEST_F(PanelKeyboard, F10EntersTheServiceMenuAndEscapeLeavesItNotTheDialog) {
    CAdvancedDlg dlg;
    Open(dlg);
    auto* bar = dlg.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QAction* first = bar->actions().front();
    ASSERT_TRUE(Type(dlg, {{xk::kF10, {}}}));
    ASSERT_TRUE(Until([&] { return bar->activeAction() == first; }));
    // F10 only highlights the first menu; its popup stays closed.
    EXPECT_FALSE(first->menu()->isVisible());
    ASSERT_TRUE(Type(dlg, {{xk::kEscape, {}}}));
    ASSERT_TRUE(Until([&] { return bar->activeAction() == nullptr; }));
    // Flushes posted and pending events so that a close queued by Escape would have taken effect
    // before visibility is checked.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg.isVisible());
}

} // namespace
} // namespace x740panel::test
