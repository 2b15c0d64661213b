// The running program's dialogs walked by keyboard alone, real keys on a private X server: the
// port choice keeps NET through Tab and Space, the project comment takes no tabs, an address
// typed into the address dialog reaches the simulated station, the History window closes on
// Enter, and F10 enters the main menu.
#include "tests/morvelan/ui/frame_fixture.h"
#include "tests/sim/station_presets.h"
#include "tests/sim/tcp_station_server.h"
#include "tests/xvfb/key_walk.h"
#include "tests/xvfb/xvfb_session.h"

#include "morvelan/core/command_ids.h"
#include "morvelan/core/connection.h"
#include "morvelan/ui/ip_dlgs.h"
#include "morvelan/ui/module_dialog_seams.h"
#include "morvelan/ui/port_select_dlg.h"
#include "xui/ip_address_ctrl.h"
#include "xui/history_dlg.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <fstream>
#include <iterator>

namespace {

using namespace morvelan;
using mvtest::Key;
using mvtest::KeyWalk;
using mvtest::Keys;
using mvtest::Text;
namespace xk = mvtest::xk;

// Each test starts the whole program on the private X server with the sample project open and its
// main window shown, so the keys typed in a walk reach real windows and real modal dialogs.
class KeyboardWalk : public frametest::FrameTest {
protected:
    void SetUp() override {
        // The server comes before the application object.
        if (!mvtest::XvfbSession::Start())
            GTEST_SKIP() << "Xvfb not available";
        FrameTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        // HISTORY=1 keeps the History command in the menu; the last test opens it through
        // ID_HISTORY, and the main frame test shows that HISTORY=0 leaves no such action.
        setIni("HISTORY", "1");
        // A result of 1 means start-up opened the demo project. No key may be sent until the frame
        // is exposed.
        ASSERT_EQ(startWithDemo(), 1);
        frame().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
    }

    // Reads the file as raw bytes, so CR LF pairs stay as they are for the comment check; a file
    // that cannot be opened gives an empty string.
    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Null while no modal window is up or while it is of another type, so a step's condition
    // `dlg() == nullptr` also means the dialog has closed.
    template <class T> static T* ModalAs() { return qobject_cast<T*>(KeyWalk::Modal()); }
    static QWidget* Focus() { return QApplication::focusWidget(); }
};

// The port is preset to NET so the dialog should open with focus and check on the NET radio. Down
// from NET lands on COM1, so NET is the group's last button and the arrows wrap around both ends.
TEST_F(KeyboardWalk, PortDialogKeepsNetThroughTabAndSpace) {
    app_->m_Com = kComTcpIp;
    KeyWalk walk;
    auto dlg = [] { return ModalAs<CPortSelectDlg>(); };
    // Null while the dialog is not up, so the first step's check fails instead of dereferencing a
    // missing dialog.
    auto net = [dlg] { return dlg() ? dlg()->radio(kComTcpIp) : nullptr; };
    walk.Step("opens on NET", dlg, {}, [&] { return net() && Focus() == net(); })
        .Step("Tab to OK and back, Space", dlg,
              {Key(xk::kTab), Key(xk::kTab), Key(xk::kSpace)},
              [&] { return Focus() == net() && net()->isChecked(); })
        .Step("Down wraps to COM1", dlg, {Key(xk::kDown)},
              [&] { return dlg()->radio(1)->isChecked() && Focus() == dlg()->radio(1); })
        .Step("Up wraps back to NET", dlg, {Key(xk::kUp)},
              [&] { return net()->isChecked() && Focus() == net(); })
        .Step("Enter", dlg, {Key(xk::kReturn)}, [&] { return dlg() == nullptr; });
    // The walk is started before the command that opens the modal dialog, and its outcome is read
    // with Run once the command returns.
    walk.Start();
    EXPECT_TRUE(frame().OnCommand(ID_PORT));
    EXPECT_TRUE(walk.Run()) << walk.Failure();
    // Tab, Space and the two arrows must leave the choice where it began, and Enter accepts it.
    EXPECT_EQ(app_->m_Com, kComTcpIp);
}

TEST_F(KeyboardWalk, ProjectCommentIsSavedWithoutTabs) {
    doc().m_Comment.clear();
    KeyWalk walk;
    auto dlg = [] { return KeyWalk::Modal(); };
    QPlainTextEdit* comment = nullptr;
    // Three Tabs from the dialog's first control reach the comment edit, and this step keeps a
    // pointer to it for the next step's check.
    walk.Step("to the comment", dlg, {Key(xk::kTab), Key(xk::kTab), Key(xk::kTab)},
              [&] {
                  comment = qobject_cast<QPlainTextEdit*>(Focus());
                  return comment != nullptr;
              })
        .Step("Tab leaves, Shift+Tab comes back", dlg,
              Keys({Text("ab"), {Key(xk::kTab), Key(xk::kTab, {xk::kShift})},
                    {Key(xk::kReturn, {xk::kControl})}, Text("cd")}),
              [&] { return comment->toPlainText() == "ab\ncd"; })
        .Step("Enter is OK", dlg, {Key(xk::kReturn)}, [&] { return KeyWalk::Modal() == nullptr; });
    walk.Start();
    // The project dialog is reached through a seam that may be empty, so it is checked before it
    // is called.
    ASSERT_TRUE(dialogSeams().projectDialog);
    dialogSeams().projectDialog();
    EXPECT_TRUE(walk.Run()) << walk.Failure();
    // The edit's single newline is stored in the document as CR LF.
    EXPECT_EQ(doc().m_Comment, "ab\r\ncd");
    const std::string saved = root_ + "/walk.mvl";
    ASSERT_EQ(doc().OnSaveDocument(saved), 1);
    const std::string text = ReadAll(saved);
    const auto line = text.find("Kommentar=");
    ASSERT_NE(line, std::string::npos);
    // Cuts out the Kommentar line up to its CR LF; without a following CR LF, find gives npos and
    // substr runs to the end of the file.
    const std::string value = text.substr(line, text.find("\r\n", line) - line);
    EXPECT_EQ(value.find('\t'), std::string::npos) << value;
    // rfind at position 0 is a starts-with test: the saved value must begin with the typed "ab".
    EXPECT_EQ(value.rfind("Kommentar=ab", 0), 0u) << value;
}

// The simulated station listens on port 0, a port the system picks, which is read back with
// server.port() for typing.
TEST_F(KeyboardWalk, AnAddressTypedByKeyboardReachesTheConnection) {
    x740sim::Station station;
    ASSERT_TRUE(x740sim::applyPreset(station, "demo"));
    x740sim::TcpStationServer server(station);
    ASSERT_TRUE(server.start(0));
    app_->m_Com = kComTcpIp;
    app_->m_IpAddress = 0x0A000005u; // 10.0.0.5: nothing of ours listens there
    // The address and port start at values no server here uses, so the checks below pass only if
    // the typed values were taken.
    app_->m_TcpPort = 1;
    KeyWalk walk;
    auto dlg = [] { return ModalAs<CIpPortDlg>(); };
    walk.Step("opens on the address", dlg, {},
              [&] { return dlg() && Focus() == dlg()->address()->fieldEdit(0); })
        .Step("address, port, Enter", dlg,
              Keys({Text("127.0.0.1"), {Key(xk::kTab)}, Text(std::to_string(server.port())),
                    {Key(xk::kReturn)}}),
              [&] { return dlg() == nullptr; });
    walk.Start();
    EXPECT_EQ(app_->OpenConnection(1), 1);
    EXPECT_TRUE(walk.Run()) << walk.Failure();
    EXPECT_EQ(app_->m_IpAddress, 0x7F000001u);
    EXPECT_EQ(app_->m_TcpPort, server.port());
    // Exactly one accepted connection shows that the open used the typed address and port.
    EXPECT_EQ(server.connectionsAccepted(), 1);
    // The connection is closed and the server stopped before the station they use goes out of
    // scope.
    app_->CloseConnection();
    server.stop();
}

TEST_F(KeyboardWalk, HistoryClosesOnEnterAndF10EntersTheMenu) {
    KeyWalk walk;
    auto dlg = [] { return ModalAs<xui::CHistoryDlg>(); };
    walk.Step("Enter", dlg, {Key(xk::kReturn)}, [&] { return dlg() == nullptr; });
    walk.Start();
    EXPECT_TRUE(frame().OnCommand(ID_HISTORY));
    EXPECT_TRUE(walk.Run()) << walk.Failure();

    // A second walk on the main window: F10 and a lone Alt each make the first menu the active
    // one, and Escape leaves the menu bar with no active action.
    QMenuBar* bar = frame().menuBar();
    QAction* first = bar->actions().front();
    KeyWalk menu;
    auto window = [this]() -> QWidget* { return &frame(); };
    menu.Step("F10", window, {Key(xk::kF10)}, [&] { return bar->activeAction() == first; })
        .Step("Escape", window, {Key(xk::kEscape)}, [&] { return bar->activeAction() == nullptr; })
        .Step("Alt", window, {Key(xk::kAlt)}, [&] { return bar->activeAction() == first; })
        .Step("Escape again", window, {Key(xk::kEscape)},
              [&] { return bar->activeAction() == nullptr; });
    EXPECT_TRUE(menu.Run()) << menu.Failure();
    // The frame stays visible, so the Escapes closed only the menu.
    EXPECT_TRUE(frame().isVisible());
}

} // namespace
