/*
 * Runs the print selection dialog. It fills its controls from the print session and the stored
 * application values, and it enables the user-size and frame options only when they apply. On OK
 * it checks the entries and then either opens a preview or prints. The printer combo is filled
 * after CPrintSession::AwaitPrinters, so it shows whatever list the session holds at that moment,
 * and OK first makes the chosen entry the session's printer. Paper size, width, height and print
 * mode are written back to the stored values only once every entry has passed its check and the
 * printer was selected.
 */
#include "morvelan/ui/print_select_dlg.h"

#include "morvelan/core/paper_sizes.h"
#include "morvelan/core/param_number.h"
#include "morvelan/ui/dialog_util.h"
#include "morvelan/ui/print_preview_dlg.h"
#include "morvelan/ui/print_session.h"
#include "xui/bitmaps.h"
#include "xui/color_sel_edit.h"
#include "xui/colorref.h"
#include "xui/message_dlg.h"
#include "xui/qt_text.h"
#include "xui/window_class.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace morvelan {
namespace {

constexpr mv::COLORREF kSelectBackground = 0xDEBF97;
constexpr mv::COLORREF kEditBackground = 0xFFFFFF;
constexpr mv::COLORREF kErrorCaptionColor = 255;
// A number longer than this is taken as too large without converting it.
constexpr std::size_t kMaxDigits = 6;

// The radio buttons in print mode order.
constexpr int kModeRadios[4] = {kRadioProjectPage, kRadioProjectLabels, kRadioControllerLabels,
                                kRadioModuleLabels};

// Controls drawn in black on the dialog's colour.
constexpr int kColouredControls[] = {
    kRadioProjectPage, kRadioProjectLabels, kRadioControllerLabels, kRadioModuleLabels,
    kPreviewCheck,     kFrameCheck,         kWidthLabel,            kHeightLabel,
    kWidthUnit,        kHeightUnit,         kPrinterGroup,          kNameLabel,
    kRangeGroup,       kCopiesGroup,        kCountLabel,            kPaperGroup,
    kSizeLabel,
};

// Control texts from the language table.
constexpr int kControlTexts[][2] = {
    {kPreviewCheck, kTextPreview},          {kRadioProjectPage, kTextProjectPage},
    {kRadioProjectLabels, kTextProjectLabels}, {kRadioControllerLabels, kTextControllerLabels},
    {kRadioModuleLabels, kTextModuleLabels}, {kWidthLabel, kTextWidth},
    {kHeightLabel, kTextHeight},            {kFrameCheck, kTextFrame},
    {kPrinterGroup, kTextPrinter},          {kNameLabel, kTextName},
    {kRangeGroup, kTextRange},              {kCopiesGroup, kTextCopies},
    {kCountLabel, kTextCount},              {kPaperGroup, kTextPaper},
    {kSizeLabel, kTextSize},                {mv::IDOK, kTextOk},
    {mv::IDCANCEL, kTextCancel},
};

constexpr int kTextNoTileSelected = 5020;

// Shows a language text as an error message with a single OK button. Every caller returns right
// after it, which leaves the dialog open for a correction.
void ShowRefusal(int text) {
    xui::MessageRequest r;
    r.line1 = mv::LanguageText(text);
    r.caption = mv::LanguageText(5000);
    r.bitmapId = xui::kBitmapError;
    r.buttonMode = xui::kMessageOk;
    r.captionColor = kErrorCaptionColor;
    xui::ShowMessage(r);
}

} // namespace

// This background colour is also the one handed to the transparent controls in OnInitDialog, so
// the two must change together.
CPrintSelectDlg::CPrintSelectDlg(CPrintSession& session, QWidget* parent)
    : xui::CXDialog(printSelectDlgTemplate(), parent), session_(session) {
    SetBackColor(kSelectBackground);
}

QComboBox* CPrintSelectDlg::printerCombo() const { return itemAs<QComboBox>(kPrinterCombo); }
QComboBox* CPrintSelectDlg::paperCombo() const { return itemAs<QComboBox>(kPaperCombo); }
QLineEdit* CPrintSelectDlg::edit(int id) const { return itemAs<QLineEdit>(id); }
QAbstractButton* CPrintSelectDlg::button(int id) const { return itemAs<QAbstractButton>(id); }

// The mode is the index of the first checked radio in kModeRadios, so the array order is tied to
// the mode values compared elsewhere in this dialog. When no radio is checked, the result falls
// back to kPrintProjectLabels.
int CPrintSelectDlg::SelectedMode() const {
    for (int mode = 0; mode < 4; ++mode) {
        if (QAbstractButton* b = button(kModeRadios[mode]); b && b->isChecked())
            return mode;
    }
    return mv::kPrintProjectLabels;
}

bool CPrintSelectDlg::OnInitDialog() {
    xui::CXDialog::OnInitDialog();
    setWindowTitle(xui::fromCp1252(mv::LanguageText(kTextPrintCaption)));
    for (const auto& t : kControlTexts)
        xui::setWindowText(item(t[0]), xui::fromCp1252(mv::LanguageText(t[1])));
    // The controls stand on what is behind them (the dialog's colour, or a group's inside).
    for (int id : kColouredControls)
        SetTransparentControl(item(id), 0, kSelectBackground);
    // The print service's printers, or "PDF file" alone when it does not answer in time.
    session_.AwaitPrinters();
    if (QComboBox* c = printerCombo()) {
        // Signals are blocked while the combo is filled, so adding items and setting the index
        // raise no change commands.
        c->blockSignals(true);
        // current stays -1 when the session has no current printer or its name is not in the list.
        // The combo then shows no selection, and OK does nothing until a printer is picked. When
        // names repeat, the first match wins.
        int current = -1;
        for (int i = 0; i < session_.printers.GetCount(); ++i) {
            c->addItem(xui::fromCp1252(session_.printers.GetName(i)));
            if (current < 0 && session_.current.HasPrinter() &&
                session_.printers.GetName(i) == session_.current.m_DeviceName)
                current = i;
        }
        c->setCurrentIndex(current);
        c->blockSignals(false);
    }
    const auto& paper = session_.app.m_PaperSize;
    if (QComboBox* c = paperCombo()) {
        c->blockSignals(true);
        for (const char* text : mv::kPaperTexts)
            c->addItem(xui::fromCp1252(text));
        // A stored index outside the table is clamped, so 99 becomes kPaperCount - 1 and -3
        // becomes 0.
        c->setCurrentIndex(std::clamp<int>(paper[0], 0, mv::kPaperCount - 1));
        c->blockSignals(false);
    }
    // Typing is limited to decimal characters, yet ReadNumber still checks every character of the
    // text on OK.
    for (int id : {kCopiesEdit, kUserWidthEdit, kUserHeightEdit}) {
        if (auto* e = itemAs<xui::CColorSelEdit>(id)) {
            e->SetAllowedChars(xui::CColorSelEdit::kDecimalChars);
            e->SetBkColor(kEditBackground);
        }
    }
    // Copies always start at 1. Width and height are filled from the stored values even when the
    // paper is not the user size.
    if (QLineEdit* e = edit(kCopiesEdit))
        e->setText(QStringLiteral("1"));
    if (QLineEdit* e = edit(kUserWidthEdit))
        e->setText(QString::number(paper[1]));
    if (QLineEdit* e = edit(kUserHeightEdit))
        e->setText(QString::number(paper[2]));
    // Clamping keeps the index inside kModeRadios: a stored -1 selects the first radio and 7
    // selects the last.
    const int mode = std::clamp(session_.app.m_PrintMode, 0, 3);
    if (QAbstractButton* b = button(kModeRadios[mode]))
        b->setChecked(true);
    // The enable states are set after the fields are loaded, so they reflect the loaded paper and
    // mode.
    UpdateUserItems();
    UpdateFrameOption();
    return true;
}

void CPrintSelectDlg::UpdateUserItems() {
    // With no paper combo, the user-size items are disabled.
    const bool user = paperCombo() && paperCombo()->currentIndex() == mv::kPaperUser;
    for (int id : {kUserWidthEdit, kUserHeightEdit, kWidthLabel, kHeightLabel, kWidthUnit,
                   kHeightUnit}) {
        if (QWidget* w = item(id))
            w->setEnabled(user);
    }
}

void CPrintSelectDlg::UpdateFrameOption() {
    // The frame option only applies to label modes, so it is disabled for the project page.
    if (QAbstractButton* frame = button(kFrameCheck))
        frame->setEnabled(SelectedMode() != mv::kPrintProjectPage);
}

void CPrintSelectDlg::OnPaint(mv::Canvas& /*dc*/) {}

// A paper change or a radio click only refreshes the enable states. Every other command, OK and
// Cancel included, goes to the base dialog.
void CPrintSelectDlg::OnCommand(int id, int code) {
    switch (id) {
    case kPaperCombo:
        UpdateUserItems();
        return;
    case kRadioProjectPage:
    case kRadioProjectLabels:
    case kRadioControllerLabels:
    case kRadioModuleLabels:
        UpdateFrameOption();
        return;
    default:
        xui::CXDialog::OnCommand(id, code);
    }
}

// Accepts only a non-empty run of digits with at least one non-zero digit, so "", "12a" and "000"
// are all refused as too small. Leading zeros are skipped before the length check, so "0000250"
// counts as 3 digits. With max 500, "0600" is refused as too large. On any refusal, value is left
// untouched.
bool CPrintSelectDlg::ReadNumber(int id, int max, int& value) {
    const std::string text = edit(id) ? xui::toCp1252(edit(id)->text()) : std::string();
    const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    const std::size_t first = text.find_first_not_of('0');
    if (!digits || first == std::string::npos) {
        ShowRefusal(kTextTooSmall);
        return false;
    }
    // The length check comes first, so a text with more than kMaxDigits significant digits is
    // refused before ParseLongC ever sees it.
    if (text.size() - first > kMaxDigits || mv::ParseLongC(text.substr(first)) > max) {
        ShowRefusal(kTextTooLarge);
        return false;
    }
    value = static_cast<int>(mv::ParseLongC(text.substr(first)));
    return true;
}

void CPrintSelectDlg::OnOK() {
    // With no printer chosen, OK does nothing and shows no message.
    const int printer = printerCombo() ? printerCombo()->currentIndex() : -1;
    if (printer < 0)
        return;
    const int paper = paperCombo() ? paperCombo()->currentIndex() : mv::kPaperA4;
    auto& stored = session_.app.m_PaperSize;
    int width = stored[1];
    int height = stored[2];
    // Width and height keep their stored values unless the user size is chosen; then both must
    // pass, width first, and a refusal of width stops before height is read.
    if (paper == mv::kPaperUser && (!ReadNumber(kUserWidthEdit, mv::kUserPaperMax, width) ||
                                    !ReadNumber(kUserHeightEdit, mv::kUserPaperMax, height)))
        return;
    int copies = 1;
    if (!ReadNumber(kCopiesEdit, kMaxCopies, copies))
        return;
    // SelectPrinter reports its own failure, so the dialog simply stays open here.
    if (!session_.SelectPrinter(printer))
        return;
    stored = {paper, width, height};
    const int mode = SelectedMode();
    session_.app.m_PrintMode = mode;
    const QAbstractButton* frame = button(kFrameCheck);
    // The frame flag is used only for printing; the preview is given the mode plus one, the copies
    // and the paper values instead.
    const int boxes = frame && frame->isChecked() ? 1 : 0;
    const QAbstractButton* preview = button(kPreviewCheck);
    if (preview && preview->isChecked()) {
        // The labels of the current controller or module need a selected tile: without one
        // the preview would show no page. Printing refuses them in the same words.
        if ((mode == mv::kPrintControllerLabels || mode == mv::kPrintModuleLabels) &&
            !session_.Context().selected) {
            ShowRefusal(kTextNoTileSelected);
            return;
        }
        // The preview flag is set before the preview dialog is built, and the dialog stays open
        // after the preview ends.
        session_.state.preview = 1;
        CPrintPreviewDlg dlg(session_, mode + 1, copies, paper, width, height, this);
        dlg.DoModal();
        return;
    }
    session_.state.preview = 0;
    // Only NotStarted keeps the dialog open. Failed closes it just as Done does, after the session
    // has already reported the failure.
    if (session_.Print(mode, boxes, copies, mv::PaperSize(paper, width, height)) !=
        PrintOutcome::NotStarted)
        EndDialog(mv::IDOK);
}

} // namespace morvelan
