// The FTP dialog offscreen against a real server (pyftpdlib on a loopback port).
#include "panel/ftpdlg/file_columns.h"
#include "panel/ftpdlg/ftp_dlg.h"
#include "panel/ftpdlg/ftp_dlg_ids.h"
#include "platform/settings_store.h"
#include "platform/sys_colors.h"
#include "tests/ftp/fault_server.h"
#include "tests/ftp/ftp_peer.h"
#include "tests/panel/ftp/ftp_test_util.h"
#include "xui/colorref.h"
#include "xui/command.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/time.h>
#include <utime.h>

using namespace ftpdlg;
using namespace ftptest;

namespace {

// One QApplication for the whole test binary, built on the first call and never deleted. argc and
// argv are static because QApplication keeps referring to them.
QApplication& App() {
    static int argc = 1;
    static char name[] = "ftp_dlg_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Stands in for the dialog's prompts: it records every overwrite question and message, and answers
// each question with `answer` so tests can switch between refusing and overwriting.
struct TestPrompts : FtpPrompts {
    bool ConfirmOverwrite(std::string_view name) override {
        asked.emplace_back(name);
        return answer;
    }
    void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
    bool answer = false;
    std::vector<std::string> asked;
    std::vector<std::string> messages;
};

// With `shown`, gives each row's first painted column (the visible name); otherwise gives the
// item's own text.
std::vector<std::string> Texts(const FileListBase* list, bool shown) {
    std::vector<std::string> out;
    for (int r = 0; r < list->count(); ++r) {
        const auto columns = list->Columns(r);
        out.push_back(shown ? columns.at(0).text : list->ItemText(r));
    }
    return out;
}

// Gives the first row whose painted name equals `shown`, or -1 when there is none, which
// DoubleClick turns into a failed assertion.
int RowOf(const FileListBase* list, const std::string& shown) {
    for (int r = 0; r < list->count(); ++r) {
        if (list->Columns(r).at(0).text == shown)
            return r;
    }
    return -1;
}

void DoubleClick(FileListBase* list, const std::string& shown) {
    const int row = RowOf(list, shown);
    ASSERT_GE(row, 0) << shown;
    list->setCurrentRow(row);
    // The centre of the item in viewport coordinates, where both the click and the double click
    // land.
    const QPoint at = list->visualItemRect(list->item(row)).center();
    // A click first, stamped well apart from any earlier one, so the pair reads as a
    // double click of this item.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at, 300);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    // Flushes posted events so whatever the double click queued has run before the caller checks
    // the directory or the list.
    QCoreApplication::sendPostedEvents();
}

// Posts the command id to the dialog the way a button would, then flushes posted events so the
// command has run when this returns.
void Command(CFtpDlg& dlg, int id) {
    xui::postCommandTo(&dlg, id);
    QCoreApplication::sendPostedEvents();
}

// Sets both access and modification times to `when`, to give a file a date older than a year or a
// fixed date this year.
void SetModified(const std::string& path, std::time_t when) {
    const utimbuf times{when, when};
    ::utime(path.c_str(), &times);
}

// A text drawn as a list item draws it (left, centred in a row of `height`), cut to its ink.
QImage InkOf(const std::string& text, const QFont& font, int height, QColor ink, QColor back) {
    // The canvas is the text's advance plus 4 pixels on each side, so glyph overhang past the
    // advance is not clipped before cropping.
    QImage canvas(QFontMetrics(font).horizontalAdvance(QString::fromStdString(text)) + 8, height,
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(back);
    {
        QPainter p(&canvas);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(QRect(4, 0, canvas.width() - 8, height),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QString::fromStdString(text));
    }
    // left starts past the end and right at -1, so a canvas with no ink leaves right negative.
    int left = canvas.width(), right = -1;
    for (int x = 0; x < canvas.width(); ++x)
        for (int y = 0; y < height; ++y)
            if (canvas.pixelColor(x, y) != back) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // Gives a null image when nothing was inked. Otherwise the crop keeps the full row height and
    // only the inked columns, so FindImage can match it against a row strip.
    return right < 0 ? QImage() : canvas.copy(left, 0, right - left + 1, height);
}

// The left edge at which `part` stands in `shot` at row `top`, searched from x `from`; -1
// when it is nowhere.
int FindImage(const QImage& shot, const QImage& part, int top, int from) {
    // Converted to the same format InkOf paints in, so raw pixel values compare directly.
    const QImage s = shot.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A null part never matches and gives -1. Only the horizontal position is searched, from
    // `from` until the part would run past the right edge; the row `top` is fixed.
    for (int x = std::max(0, from); !part.isNull() && x + part.width() <= s.width(); ++x) {
        bool same = true;
        for (int px = 0; px < part.width() && same; ++px)
            for (int py = 0; py < part.height() && same; ++py)
                same = s.pixel(x + px, top + py) == part.pixel(px, py);
        if (same)
            return x;
    }
    return -1;
}

// True only if every pixel of `area` lies within the shot's width and has the background colour,
// so an area reaching left of 0 counts as not background.
bool Background(const QImage& shot, const QRect& area, QColor back) {
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (x < 0 || x >= shot.width() || shot.pixelColor(x, y) != back)
                return false;
    return true;
}

// The dialog opened modeless on pyftpdlib serving a folder at 127.0.0.1 to one user.
struct ServedDialog {
    // If the server did not start, the dialog is left unconfigured and unshown; each test asserts
    // Running before using it.
    explicit ServedDialog(const std::string& root, const std::string& transcript = {})
        : server(Options(root, transcript)) {
        if (!server.Running())
            return;
        dlg.SetHost("127.0.0.1");
        dlg.SetUser("update");
        dlg.SetPassword("vorpal");
        dlg.SetLogList(&log);
        dlg.SetPort(server.Port());
        dlg.SetClock(&clock);
        dlg.SetTimeout(5000);
        dlg.SetPrompts(&prompts);
        // Host, login, port, log, clock, timeout and prompts are all set before ShowModeless,
        // which the tests expect to have connected by the time it returns.
        dlg.ShowModeless();
    }
    static PyFtpdOptions Options(const std::string& root, const std::string& transcript) {
        PyFtpdOptions options;
        options.root = root;
        options.users = {{"update", "vorpal"}};
        options.transcript = transcript;
        return options;
    }

    // Members are built in declaration order, so the server exists before the dialog connects. The
    // dialog is destroyed first, while the log, prompts and clock it points to still exist.
    PyFtpd server;
    RecordingLog log;
    TestPrompts prompts;
    mv::FakeClock clock;
    CFtpDlg dlg;
};

} // namespace

TEST(FtpDlg, WalksBothPanesAgainstARealServer) {
    App();
    TempFolder folder;
    const std::string root = folder.Path() + "/server";
    const std::string local = folder.Path() + "/l\xC3\xBC" "cal"; // a UTF-8 name
    namespace fs = std::filesystem;
    fs::create_directories(root + "/a/b");
    fs::create_directories(root + "/sub");
    fs::create_directories(local + "/Docs");
    fs::create_directories(local + "/.cache");
    WriteWholeFile(root + "/z.txt", "server z");
    WriteWholeFile(root + "/a/file.txt", "level one");
    WriteWholeFile(root + "/a/b/file.txt", "level two");
    WriteWholeFile(local + "/up.txt", std::string(1500, 'u'));
    WriteWholeFile(local + "/z.txt", "local z");
    WriteWholeFile(local + "/B-old.dat", "old");
    WriteWholeFile(local + "/.hidden", "h");
    // Dated 400 days back so its last column is expected to hold a year instead of a time.
    SetModified(local + "/B-old.dat", std::time(nullptr) - 400L * 24 * 3600);

    const std::string store = folder.Path() + "/user.reg";
    // The per-user store is redirected into the temp folder, and the local directory is stored
    // before the dialog opens, because the dialog is expected to start there.
    setenv(mv::kUserStoreEnv, store.c_str(), 1);
    mv::SettingsKey(store, kSettingsKey).writeText(kLocalDirValue, local);
    // Kept so the last check can show the dialog left the process's current directory unchanged.
    const std::string cwd = QDir::currentPath().toStdString();

    ServedDialog served(root);
    ASSERT_TRUE(served.server.Running()) << served.server.Error();
    RecordingLog& log = served.log;
    TestPrompts& prompts = served.prompts;
    mv::FakeClock& clock = served.clock;
    CFtpDlg& dlg = served.dlg;
    ASSERT_TRUE(dlg.Session().IsConnected());
    EXPECT_EQ(dlg.windowTitle(), "FTP");
    EXPECT_EQ(log.lines.front(), "I\tConnecting to 127.0.0.1 (Attempt 1 of 2)");

    // Local pane: from the stored value; directories first, then files, each without regard
    // to case; dot files listed; time today, the year otherwise.
    EXPECT_EQ(dlg.LocalDirectory(), local);
    CLocalFileList* localList = dlg.LocalList();
    EXPECT_EQ(Texts(localList, false), (std::vector<std::string>{"[..]", "[.cache]", "[Docs]",
                                                                 ".hidden", "B-old.dat", "up.txt",
                                                                 "z.txt"}));
    const auto up = localList->Columns(RowOf(localList, "up.txt"));
    ASSERT_EQ(up.size(), 5u);
    EXPECT_EQ(up[1].x, kLocalSizeX);
    EXPECT_EQ(up[1].text, "1500");
    EXPECT_EQ(up[4].x, kLocalTimeX);
    // A time today reads as HH:MM, which is five characters with the colon at index 2.
    EXPECT_EQ(up[4].text.size(), 5u);
    EXPECT_EQ(up[4].text[2], ':');
    const auto old = localList->Columns(RowOf(localList, "B-old.dat"));
    // The old file shows a four-digit year earlier than the current one.
    EXPECT_EQ(old[4].text.size(), 4u);
    EXPECT_LT(std::stoi(old[4].text), QDate::currentDate().year());

    // The painted captions: the label colour, the directory in (smoothed) white.
    const QImage shot = dlg.grab().toImage();
    const QRect caption = dlg.item(kLocalDirStatic)->geometry();
    EXPECT_EQ(shot.pixelColor(caption.right() - 2, caption.center().y()), QColor(151, 191, 222));
    bool white = false;
    // Searches the caption's first 60 pixels for one whose weakest channel is at least 0xF0, which
    // allows for the white directory text being smoothed.
    for (int x = caption.left(); x < caption.left() + 60 && !white; ++x) {
        for (int y = caption.top(); y <= caption.bottom() && !white; ++y)
            white = qMin(qMin(shot.pixelColor(x, y).red(), shot.pixelColor(x, y).green()),
                         shot.pixelColor(x, y).blue()) >= 0xF0; // white text, smoothed
    }
    EXPECT_TRUE(white);

    EXPECT_EQ(dlg.DriveCombo()->PathAt(0), "/");
    EXPECT_EQ(dlg.itemAs<QComboBox>(kHostCombo)->currentText(), "X740 FTP");

    // Remote pane: the root with its directories first.
    CRemoteFileList* remote = dlg.RemoteList();
    // The remote list shows ".." first, then directories, then files, with no brackets around
    // directory names.
    EXPECT_EQ(Texts(remote, true), (std::vector<std::string>{"..", "a", "sub", "z.txt"}));
    EXPECT_TRUE(remote->IsDirectory(1));
    EXPECT_FALSE(remote->IsDirectory(3));

    // Into a directory and back by "..".
    DoubleClick(remote, "a");
    EXPECT_EQ(dlg.RemoteDirectory(), "/a/");
    EXPECT_EQ(Texts(remote, true), (std::vector<std::string>{"..", "b", "file.txt"}));
    DoubleClick(remote, "..");
    EXPECT_EQ(dlg.RemoteDirectory(), "/");
    // ".." at the root leaves the directory at "/".
    DoubleClick(remote, "..");
    EXPECT_EQ(dlg.RemoteDirectory(), "/");

    // Upload: a new name, then over an existing one (Cancel, then Overwrite).
    localList->setCurrentRow(RowOf(localList, "up.txt"));
    Command(dlg, kUploadButton);
    EXPECT_EQ(ReadWholeFile(root + "/up.txt"), std::string(1500, 'u'));
    EXPECT_EQ(prompts.messages.back(), "Download OK");
    // No overwrite question is asked for a name the server does not have yet.
    EXPECT_TRUE(prompts.asked.empty());
    localList->setCurrentRow(RowOf(localList, "z.txt"));
    Command(dlg, kUploadButton);
    EXPECT_EQ(prompts.asked, std::vector<std::string>{"z.txt"});
    // With `answer` false the refusal sends nothing, and the server's copy keeps its old content.
    EXPECT_EQ(prompts.messages.back(), "File not transmitted");
    EXPECT_EQ(ReadWholeFile(root + "/z.txt"), "server z");
    prompts.answer = true;
    Command(dlg, kUploadButton);
    EXPECT_EQ(ReadWholeFile(root + "/z.txt"), "local z");
    EXPECT_EQ(prompts.messages.back(), "Download OK");

    // Download over a local file asks; a refused RETR leaves the local file untouched.
    WriteWholeFile(root + "/z.txt", "server z again");
    // Reloaded after the server-side rewrite so the remote listing is current before the download.
    Command(dlg, kReloadButton);
    prompts.answer = false;
    remote->setCurrentRow(RowOf(remote, "z.txt"));
    Command(dlg, kDownloadButton);
    EXPECT_EQ(prompts.asked.back(), "z.txt");
    EXPECT_EQ(ReadWholeFile(local + "/z.txt"), "local z");
    prompts.answer = true;
    Command(dlg, kDownloadButton);
    EXPECT_EQ(ReadWholeFile(local + "/z.txt"), "server z again");
    // z.txt is removed from the server while still listed, so the RETR fails.
    fs::remove(root + "/z.txt");
    const std::size_t messages = prompts.messages.size();
    Command(dlg, kDownloadButton);
    // Exactly one new message for the refused transfer, and the local file keeps the content of
    // the previous download.
    EXPECT_EQ(prompts.messages.size(), messages + 1);
    EXPECT_EQ(prompts.messages.back(), "File not transmitted");
    EXPECT_EQ(ReadWholeFile(local + "/z.txt"), "server z again");

    // Delete two levels down removes that file only.
    DoubleClick(remote, "a");
    DoubleClick(remote, "b");
    EXPECT_EQ(dlg.RemoteDirectory(), "/a/b/");
    remote->setCurrentRow(RowOf(remote, "file.txt"));
    Command(dlg, kDeleteButton);
    EXPECT_FALSE(fs::exists(root + "/a/b/file.txt"));
    EXPECT_EQ(ReadWholeFile(root + "/a/file.txt"), "level one");
    // Only ".." remains in /a/b/ after the delete.
    EXPECT_EQ(Texts(remote, true), std::vector<std::string>{".."});

    // A directory gone on the server: the reload falls back to the previous one.
    fs::remove_all(root + "/sub");
    DoubleClick(remote, "..");
    EXPECT_EQ(dlg.RemoteDirectory(), "/a/");
    // b is removed on the server but is still in the listing of /a/, so the double click below
    // fails and the directory stays /a/.
    fs::remove_all(root + "/a/b");
    DoubleClick(remote, "b");
    EXPECT_EQ(dlg.RemoteDirectory(), "/a/");

    // Local navigation: into [Docs], back by [..], and [..] at "/" is not listed.
    DoubleClick(localList, "[Docs]");
    EXPECT_EQ(dlg.LocalDirectory(), local + "/Docs");
    DoubleClick(localList, "[..]");
    EXPECT_EQ(dlg.LocalDirectory(), local);

    // A volume that cannot be opened keeps the directory and reselects its entry.
    CIconComboBox* drives = dlg.DriveCombo();
    // A path that cannot be opened as a volume: selecting it must keep the local directory and put
    // the combo back on its previous index.
    drives->AddVolume(folder.Path() + "/no such volume");
    const int home = drives->currentIndex();
    drives->setCurrentIndex(drives->count() - 1);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dlg.LocalDirectory(), local);
    EXPECT_EQ(drives->currentIndex(), home);
    drives->AddVolume(local + "/Docs");
    drives->setCurrentIndex(drives->count() - 1);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dlg.LocalDirectory(), local + "/Docs");
    // Index 0 is the root entry, where PathAt(0) is "/", and no "[..]" row is listed there.
    drives->setCurrentIndex(0);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dlg.LocalDirectory(), "/");
    EXPECT_FALSE(localList->Contains("[..]"));
    drives->AddVolume(local);
    drives->setCurrentIndex(drives->count() - 1);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dlg.LocalDirectory(), local);

    // OK keeps the local directory and quits after the closing wait.
    const auto slept = clock.slept();
    Command(dlg, mv::IDOK);
    // OK is expected to wait exactly 1000 ms on the fake clock, disconnect, and store the local
    // directory.
    EXPECT_EQ(clock.slept() - slept, 1000);
    EXPECT_FALSE(dlg.Session().IsConnected());
    EXPECT_EQ(mv::SettingsKey(store, kSettingsKey).readText(kLocalDirValue).value_or(""), local);
    EXPECT_EQ(QDir::currentPath().toStdString(), cwd);
}

TEST(FtpDlg, LocalColumnsStayWholeAndApartAndAFolderIsNotSent) {
    App();
    TempFolder folder;
    namespace fs = std::filesystem;
    const std::string root = folder.Path() + "/server";
    const std::string local = folder.Path() + "/local";
    fs::create_directories(root);
    fs::create_directories(local + "/sub");
    // Enough files for a scroll bar; sizes of seven to ten digits and a long name, this year.
    for (int i = 0; i < 30; ++i)
        WriteWholeFile(local + "/f" + std::to_string(100 + i) + ".txt", "f");
    // Starts from the current local time so tm_year is this year, then sets the month, day, hour
    // and minute. mktime below turns it into the shared date for every named file.
    std::tm dec9{};
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &dec9);
    dec9.tm_mon = 11;
    dec9.tm_mday = 9;
    dec9.tm_hour = 12;
    dec9.tm_min = 34;
    std::vector<std::string> names;
    for (const std::uintmax_t size : {1234567ull, 87654321ull, 123456789ull, 4294967295ull}) {
        // Each name records its size's digit count, so size10.bin holds the ten-digit size.
        names.push_back("size" + std::to_string(std::to_string(size).size()) + ".bin");
        WriteWholeFile(local + "/" + names.back(), "");
        fs::resize_file(local + "/" + names.back(), size); // sparse
    }
    names.push_back("a_name_far_too_long_for_its_column_of_the_list_beside_a_size.txt");
    WriteWholeFile(local + "/" + names.back(), std::string(4321, 'l'));
    for (const std::string& name : names)
        SetModified(local + "/" + name, std::mktime(&dec9));
    const std::string store = folder.Path() + "/user.reg";
    setenv(mv::kUserStoreEnv, store.c_str(), 1);
    mv::SettingsKey(store, kSettingsKey).writeText(kLocalDirValue, local);
    ServedDialog served(root);
    ASSERT_TRUE(served.server.Running()) << served.server.Error();
    CFtpDlg& dlg = served.dlg;
    ASSERT_TRUE(dlg.Session().IsConnected());
    CLocalFileList* list = dlg.LocalList();
    // The thirty extra files make the list scroll, so the vertical scroll bar narrows the row the
    // columns must fit in.
    ASSERT_TRUE(list->verticalScrollBar()->isVisible());

    // Size, month, day and time each stand whole at the list's font, in their order, with
    // background between them and in the last pixels of the row; the long name is cut.
    const QColor back = xui::toQColor(mv::GetSysColor(mv::COLOR_WINDOW));
    const QColor ink = xui::toQColor(mv::GetSysColor(mv::COLOR_WINDOWTEXT));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const int row = RowOf(list, name);
        ASSERT_GE(row, 0);
        // Deselects so the row is painted on the window background, the colour all pixel checks
        // compare against.
        list->setCurrentRow(-1);
        list->scrollToItem(list->item(row));
        const QRect r = list->visualItemRect(list->item(row));
        const QImage shot = list->viewport()->grab().toImage();
        const auto columns = list->Columns(row);
        ASSERT_EQ(columns.size(), 5u);
        // Each column's text is searched from the end of the previous one, starting at the name
        // column's x, which checks their order as well as that each is whole.
        int from = kNameX;
        for (std::size_t c = 1; c < columns.size(); ++c) {
            const QImage text = InkOf(columns[c].text, list->font(), r.height(), ink, back);
            const int at = FindImage(shot, text, r.top(), from);
            ASSERT_GE(at, 0) << columns[c].text << " is not whole at the list's font";
            // The kColumnGap pixels before each text must be pure background, so neighbouring
            // columns never touch.
            EXPECT_TRUE(
                Background(shot, QRect(at - kColumnGap, r.top(), kColumnGap, r.height()), back))
                << "before " << columns[c].text;
            from = at + text.width();
        }
        // The last text ends at least kColumnGap before the viewport's right edge, and those final
        // pixels are background.
        EXPECT_LE(from + kColumnGap, shot.width());
        EXPECT_TRUE(Background(
            shot, QRect(shot.width() - kColumnGap, r.top(), kColumnGap, r.height()), back));
        // Only the long name is checked; its complete rendering must appear nowhere in the row.
        if (name.size() > 20) {
            const QImage whole = InkOf(name, list->font(), r.height(), ink, back);
            EXPECT_LT(FindImage(shot, whole, r.top(), 0), 0) << "the long name is cut";
        }
    }

    // "-->" on a folder: nothing goes out, the message says so.
    const int folderRow = RowOf(list, "[sub]");
    list->scrollToItem(list->item(folderRow));
    // A real click selects the folder row, and a real click on the upload button follows, instead
    // of posting the command.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(folderRow)).center());
    ASSERT_EQ(list->currentRow(), folderRow);
    QWidget* upload = dlg.item(kUploadButton);
    QTest::mouseClick(upload, Qt::LeftButton, {}, upload->rect().center());
    QCoreApplication::sendPostedEvents();
    // Uploading a folder yields one message, no overwrite question and a log line, and leaves the
    // server's root empty.
    EXPECT_EQ(served.prompts.messages, std::vector<std::string>{"File not transmitted"});
    EXPECT_TRUE(served.prompts.asked.empty());
    EXPECT_TRUE(served.log.Has("F\tfile open"));
    EXPECT_TRUE(fs::is_empty(root));
}

TEST(FtpDlg, FailedConnectionLogsAndCloses) {
    App();
    TempFolder folder;
    setenv(mv::kUserStoreEnv, (folder.Path() + "/user.reg").c_str(), 1);
    int port = 0;
    {
        PyFtpdOptions options;
        PyFtpd server(options);
        ASSERT_TRUE(server.Running()) << server.Error();
        port = server.Port();
    }
    RecordingLog log;
    mv::FakeClock clock;
    CFtpDlg dlg;
    dlg.SetHost("127.0.0.1");
    dlg.SetLogList(&log);
    dlg.SetPort(port);
    dlg.SetClock(&clock);
    EXPECT_EQ(dlg.DoModal(), mv::IDCANCEL);
    EXPECT_EQ(log.lines.back(), "E\tERROR");
    // Every wait goes to the fake clock, so the exact total of the retry and timeout waits can be
    // checked without real delay.
    EXPECT_EQ(clock.slept(), 1 + 5000 + 1);
}

TEST(FtpDlg, NamesThatLeaveTheFolderAreNeverDownloaded) {
    App();
    TempFolder folder;
    setenv(mv::kUserStoreEnv, (folder.Path() + "/user.reg").c_str(), 1);
    mv::SettingsKey(folder.Path() + "/user.reg", kSettingsKey).writeText(kLocalDirValue,
                                                                         folder.Path());
    using Data = FaultStep::Data;
    // The listing offers one name that climbs out with ".." and one with a backslash, and both are
    // shown as given.
    const std::string listing = "-rw-r--r-- 1 root root 12 Jan 1 12:00 ../escape.txt\r\n"
                                "-rw-r--r-- 1 root root 12 Jan 1 12:00 a\\b.txt\r\n";
    // The scripted replies answer the login, type, directory and port commands in order. The last
    // step pairs its replies with the listing sent as data.
    FaultServer server("220 ready\r\n",
                       {{"331 ok\r\n"}, {"230 in\r\n"}, {"200 I\r\n"},
                        {"257 \"/\"\r\n"}, {"250 ok\r\n"}, {"257 \"/\"\r\n"},
                        {"200 port\r\n"}, {"150 list\r\n", Data::Send, listing, "", "226 ok\r\n"}});
    RecordingLog log;
    TestPrompts prompts;
    mv::FakeClock clock;
    CFtpDlg dlg;
    dlg.SetHost("127.0.0.1");
    dlg.SetLogList(&log);
    dlg.SetPort(server.Port());
    dlg.SetClock(&clock);
    dlg.SetTimeout(2000);
    dlg.SetPrompts(&prompts);
    dlg.ShowModeless();
    ASSERT_TRUE(dlg.Session().IsConnected());
    CRemoteFileList* remote = dlg.RemoteList();
    EXPECT_EQ(Texts(remote, true), (std::vector<std::string>{"..", "../escape.txt", "a\\b.txt"}));
    for (const char* name : {"../escape.txt", "a\\b.txt"}) {
        remote->setCurrentRow(RowOf(remote, name));
        Command(dlg, kDownloadButton);
        EXPECT_EQ(prompts.messages.back(), "File not transmitted");
    }
    const auto sent = server.Commands();
    // LIST is the last command the server received, so no RETR went out for either name.
    EXPECT_EQ(sent.back(), "LIST");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/../escape.txt"));
    // The temp folder holds only the settings file afterwards, so nothing was written inside or
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator{}),
              1); // the settings file only
}

TEST(FtpDlg, RemoteNamesWithBarsActOnThemselves) {
    App();
    TempFolder folder;
    namespace fs = std::filesystem;
    const std::string root = folder.Path() + "/server";
    const std::string local = folder.Path() + "/local";
    fs::create_directories(root + "/d/sub");
    fs::create_directories(root + "/d/p|q");
    fs::create_directories(local);
    // x|sub is a file beside a directory sub that holds x, so any command on a name cut at the bar
    // would touch sub/x instead.
    WriteWholeFile(root + "/d/x|sub", "the bar file");
    WriteWholeFile(root + "/d/sub/x", "the other file");
    WriteWholeFile(root + "/d/p|q/in.txt", "inside");
    const std::string store = folder.Path() + "/user.reg";
    setenv(mv::kUserStoreEnv, store.c_str(), 1);
    mv::SettingsKey(store, kSettingsKey).writeText(kLocalDirValue, local);
    // The server writes the commands it received to this transcript, which the last checks search.
    const std::string transcript = folder.Path() + "/transcript";
    ServedDialog served(root, transcript);
    ASSERT_TRUE(served.server.Running()) << served.server.Error();
    CFtpDlg& dlg = served.dlg;
    ASSERT_TRUE(dlg.Session().IsConnected());
    CRemoteFileList* remote = dlg.RemoteList();
    DoubleClick(remote, "d");
    EXPECT_EQ(Texts(remote, true), (std::vector<std::string>{"..", "p|q", "sub", "x|sub"}));

    remote->setCurrentRow(RowOf(remote, "x|sub"));
    Command(dlg, kDownloadButton);
    EXPECT_EQ(ReadWholeFile(local + "/x|sub"), "the bar file");
    EXPECT_FALSE(fs::exists(local + "/x"));
    Command(dlg, kDeleteButton);
    EXPECT_FALSE(fs::exists(root + "/d/x|sub"));
    EXPECT_EQ(ReadWholeFile(root + "/d/sub/x"), "the other file");

    DoubleClick(remote, "p|q");
    EXPECT_EQ(dlg.RemoteDirectory(), "/d/p|q/");
    EXPECT_EQ(Texts(remote, true), (std::vector<std::string>{"..", "in.txt"}));

    const std::string sent = ReadWholeFile(transcript);
    // Each command must carry the whole path with the bar in place.
    for (const char* line : {"RETR /d/x|sub\n", "DELE /d/x|sub\n", "CWD /d/p|q/\n"})
        EXPECT_NE(sent.find(line), std::string::npos) << line << " in\n" << sent;
}

TEST(FtpDlg, FilesOfBothListsShowTheIconOfTheirType) {
    App();
    // Gives a solid red 16-pixel icon to names ending in .txt and a null icon to all others.
    struct TypeIcons : QFileIconProvider {
        using QFileIconProvider::icon;
        QIcon icon(const QFileInfo& info) const override {
            if (!info.fileName().endsWith(".txt"))
                return {};
            QPixmap red(16, 16);
            red.fill(Qt::red);
            return QIcon(red);
        }
    } icons;
    // Installed for both lists, and reset to nullptr at the end so later tests do not see the red
    // icons.
    SetFileIconProvider(&icons);
    TempFolder folder;
    WriteWholeFile(folder.Path() + "/notes.txt", "n");
    CLocalFileList local;
    ASSERT_TRUE(local.Fill(folder.Path()));
    CRemoteFileList remote;
    RemoteRow row;
    row.name = "notes.txt";
    row.directoryField = "/d/";
    row.owner = "owner";
    row.month = "Jan";
    row.day = "1";
    row.timeOrYear = "2020";
    // The remote list is filled straight from a RemoteRow, with no server involved.
    remote.Fill({row});
    for (FileListBase* list : std::initializer_list<FileListBase*>{&local, &remote}) {
        list->resize(300, 100);
        list->show();
        const QRect item = list->visualItemRect(list->item(RowOf(list, "notes.txt")));
        const QImage shot = list->viewport()->grab().toImage();
        // A pixel 8 in from kIconX, inside a 16-pixel icon drawn there, must be red in both the
        // local and the remote list.
        EXPECT_EQ(shot.pixelColor(item.left() + kIconX + 8, item.center().y()), QColor(Qt::red))
            << list->ItemText(RowOf(list, "notes.txt"));
    }
    SetFileIconProvider(nullptr);
}
