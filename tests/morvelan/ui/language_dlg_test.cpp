// The language dialog: fills its list from the file, takes its texts from the table, loads
// the chosen language on OK and tells the user to restart; Cancel changes nothing.
#include "morvelan/ui/language_dlg.h"
#include "morvelan/ui/qt_translation.h"
#include "tests/xui/xbase_test_support.h"
#include "xui/message_dlg.h"

#include <QComboBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class LanguageDialog : public ::testing::Test {
protected:
    void SetUp() override {
        xbase_test::app();
        xbase_test::registerStandInButton();
        char tmpl[] = "/tmp/mv_langdlg_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // A semicolon-separated table with CR LF line ends: the header names the languages after
        // the ID column, and each row gives one text id's texts in that column order, so "Deutsch"
        // is column two.
        std::ofstream(dir_ / "Sprache.txt", std::ios::binary)
            << "ID;English;Deutsch\r\n240;Select language;Sprache w\xE4hlen\r\n"
               "241;Language;Sprache\r\n1;One;Eins\r\n";
        language_.SetProgramDirectory(dir_.string());
        // Load returns 1 when the named language column was found and read.
        ASSERT_EQ(language_.Load("English"), 1);
        xui::setMessagePresenter([this](const xui::MessageRequest& r) {
            messages_.push_back(r);
            return mv::IDOK;
        });
    }
    void TearDown() override {
        // The presenter is cleared so that later tests do not record into this destroyed fixture.
        xui::setMessagePresenter({});
        fs::remove_all(dir_);
    }
    fs::path dir_;
    mv::CLanguage language_;
    std::vector<xui::MessageRequest> messages_;
};

TEST_F(LanguageDialog, ShowsTheLanguagesAndItsTexts) {
    morvelan::CLanguageDlg d(language_);
    d.ShowModeless();
    ASSERT_NE(d.combo(), nullptr);
    // The two languages come from the header's columns after ID, and the loaded English is
    // selected at index 0.
    EXPECT_EQ(d.combo()->count(), 2);
    EXPECT_EQ(d.combo()->itemText(1), "Deutsch");
    EXPECT_EQ(d.combo()->currentIndex(), 0);
    EXPECT_EQ(d.windowTitle(), "Select language");
    EXPECT_EQ(xui::windowText(d.item(morvelan::kLanguageLabel)), "Language");
    // The label is painted as a box in the label colour.
    const QImage img = d.grab().toImage();
    const mv::RECT r = d.controlRect(d.item(morvelan::kLanguageLabel));
    // One pixel inside the label's rectangle holds the label colour, while its corner pixel is
    // white.
    EXPECT_EQ(xbase_test::pixel(img, r.left + 1, r.top + 1), 0xDEBF97u);
    EXPECT_EQ(xbase_test::pixel(img, r.left, r.top), 0xFFFFFFu);
}

TEST_F(LanguageDialog, ControlsDoNotOverlapAndTheChoiceIsVisible) {
    morvelan::CLanguageDlg d(language_);
    d.ShowModeless();
    QComboBox* combo = d.combo();
    ASSERT_NE(combo, nullptr);
    const QRect c = combo->geometry();
    for (int id : {mv::IDOK, mv::IDCANCEL}) {
        EXPECT_FALSE(c.intersects(d.item(id)->geometry())) << id;
    }
    EXPECT_FALSE(d.item(mv::IDOK)->geometry().intersects(d.item(mv::IDCANCEL)->geometry()));
    // The current text "English" shows as dark ink in the left part of the closed box.
    const QImage img = d.grab().toImage();
    // Counts pixels darker than grey 100 in the left half of the closed box, starting 2 to 3
    // pixels in from the edges to miss the frame; more than 20 means text was drawn.
    int dark = 0;
    for (int y = c.top() + 2; y < c.bottom() - 1; ++y) {
        for (int x = c.left() + 3; x < c.left() + c.width() / 2; ++x) {
            dark += qGray(img.pixel(x, y)) < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 20);
}

TEST_F(LanguageDialog, OkLoadsTheChoiceAndAsksForARestart) {
    morvelan::CLanguageDlg d(language_);
    // A zero-delay timer runs once DoModal's event loop is going; it selects Deutsch and presses
    // OK inside the modal dialog.
    QTimer::singleShot(0, &d, [&] {
        d.combo()->setCurrentIndex(1);
        qobject_cast<QPushButton*>(d.item(mv::IDOK))->click();
    });
    EXPECT_EQ(d.DoModal(), mv::IDOK);
    EXPECT_EQ(language_.LanguageName(), "Deutsch");
    // Text id 1 now comes from the Deutsch column.
    EXPECT_EQ(language_.GetText(1), "Eins");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].line1, "Please restart software to use new language");
    EXPECT_EQ(messages_[0].line2, "");
    EXPECT_EQ(messages_[0].caption, "Language");
    EXPECT_EQ(messages_[0].bitmapId, 159);
    EXPECT_EQ(messages_[0].buttonMode, 0);
    EXPECT_EQ(messages_[0].captionColor, 0x800000u);
    // Qt's own texts follow at once.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
    // Qt's translation is set back to English so later tests in the same process see English Qt
    // texts.
    morvelan::UseQtTranslation("English");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

TEST_F(LanguageDialog, CancelChangesNothing) {
    morvelan::CLanguageDlg d(language_);
    // The combo is changed before Escape, so the test shows that a changed but cancelled choice is
    // not loaded.
    QTimer::singleShot(0, &d, [&] {
        d.combo()->setCurrentIndex(1);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(d.DoModal(), mv::IDCANCEL);
    EXPECT_EQ(language_.LanguageName(), "English");
    EXPECT_TRUE(messages_.empty());
}

} // namespace
