/*
 * Implements an address control with kFieldCount digit fields, each a frameless QLineEdit, laid
 * out in a row. The control paints the sunken border and the dots between the fields itself. The
 * control is the single tab stop and passes the focus to the first field; an event filter on each
 * field moves between fields on '.', Space, Backspace and the arrows, drops non-digits and lets
 * Tab leave the whole control. untyped_ marks fields entered but not yet typed into, so the first
 * digit can replace a lone "0". The class is registered by name, so the dialog builder makes it
 * for template items of that class.
 */
#include "xui/ip_address_ctrl.h"

#include "platform/sys_colors.h"
#include "xui/colorref.h"
#include "xui/dialog_keys.h"
#include "xui/window_class.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace xui {
namespace {

constexpr int kBorder = 2;    // frame width around the fields
constexpr int kMaxDigits = 3; // digits in one field

// A line edit keeps a fixed margin of this many pixels on each side of its text; the fields
// give it back through negative text margins, so their whole width holds digits (the one
// frame is the control's own).
constexpr int kLineEditMargin = 2;

} // namespace

CIpAddressCtrl::CIpAddressCtrl(QWidget* parent) : QWidget(parent) {
    setWindowClassName(this, "SysIPAddress32");
    // paintEvent fills the whole rectangle, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // One validator, owned by the control, serves every field. It accepts zero to three digits, so
    // a field may be blank; values above kFieldMax pass it and are clamped in onFieldEdited.
    auto* validator =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this);
    for (int i = 0; i < kFieldCount; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setFrame(false);
        // Negative margins give back the line edit's built-in padding, as described above.
        edit->setTextMargins(-kLineEditMargin, 0, -kLineEditMargin, 0);
        edit->setAlignment(Qt::AlignCenter);
        edit->setValidator(validator);
        edit->setMaxLength(kMaxDigits);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        // The control is one stop of the dialog's tab order; inside it the keys move around.
        edit->setFocusPolicy(Qt::ClickFocus);
        QPalette pal = edit->palette();
        // The enabled colours match the fill in paintEvent, and the disabled ones match its
        // button-face fill, so fields and gaps look alike.
        pal.setColor(QPalette::Base, toQColor(mv::GetSysColor(mv::COLOR_WINDOW)));
        pal.setColor(QPalette::Text, toQColor(mv::GetSysColor(mv::COLOR_WINDOWTEXT)));
        pal.setColor(QPalette::Disabled, QPalette::Base,
                     toQColor(mv::GetSysColor(mv::COLOR_BTNFACE)));
        pal.setColor(QPalette::Disabled, QPalette::Text,
                     toQColor(mv::GetSysColor(mv::COLOR_GRAYTEXT)));
        edit->setPalette(pal);
        edit->installEventFilter(this);
        // textEdited fires only for user edits, not for setText, so SetAddress does not trigger
        // clamping or the jump to the next field.
        connect(edit, &QLineEdit::textEdited, this, [this, i] { onFieldEdited(i); });
        fields_[static_cast<std::size_t>(i)] = edit;
    }
    // The control itself is the tab stop and hands the focus on to its first field.
    setFocusPolicy(Qt::StrongFocus);
    // Layout runs now for the initial size; resize and font changes run it again.
    layoutFields();
}

QLineEdit* CIpAddressCtrl::fieldEdit(int field) const {
    // Null for an index outside the fields.
    if (field < 0 || field >= kFieldCount) {
        return nullptr;
    }
    return fields_[static_cast<std::size_t>(field)];
}

// An empty field reads -1. Non-digits are skipped, and the running value returns kFieldMax as soon
// as it passes it.
int CIpAddressCtrl::fieldValue(int field) const {
    const QLineEdit* edit = fieldEdit(field);
    if (edit == nullptr) {
        return -1;
    }
    const QString text = edit->text();
    if (text.isEmpty()) {
        return -1;
    }
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            continue;
        }
        value = value * 10 + (c.unicode() - '0');
        if (value > kFieldMax) {
            return kFieldMax;
        }
    }
    return value;
}

void CIpAddressCtrl::SetAddress(std::uint32_t address) {
    // The top byte goes to the first field; for example, 0xC0A80001 gives 192, 168, 0 and 1.
    SetAddress(static_cast<std::uint8_t>(address >> 24), static_cast<std::uint8_t>(address >> 16),
               static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address));
}

void CIpAddressCtrl::SetAddress(std::uint8_t f0, std::uint8_t f1, std::uint8_t f2,
                                std::uint8_t f3) {
    const std::array<std::uint8_t, kFieldCount> values{f0, f1, f2, f3};
    for (int i = 0; i < kFieldCount; ++i) {
        // Each value is written as a decimal string; setText does not emit textEdited.
        fields_[static_cast<std::size_t>(i)]->setText(
            QString::number(values[static_cast<std::size_t>(i)]));
    }
}

// Each field is shifted in as one byte, and a blank field adds a zero byte without being counted.
// For example, fields "10", "", "5" and "" give 0x0A000500 and return 2.
int CIpAddressCtrl::GetAddress(std::uint32_t& address) const {
    address = 0;
    int filled = 0;
    for (int i = 0; i < kFieldCount; ++i) {
        const int v = fieldValue(i);
        address <<= 8;
        if (v >= 0) {
            address |= static_cast<std::uint32_t>(v);
            ++filled;
        }
    }
    return filled;
}

int CIpAddressCtrl::GetAddress(std::uint8_t& f0, std::uint8_t& f1, std::uint8_t& f2,
                               std::uint8_t& f3) const {
    std::uint32_t address = 0;
    const int filled = GetAddress(address);
    // The same byte order as SetAddress, so the two round-trip.
    f0 = static_cast<std::uint8_t>(address >> 24);
    f1 = static_cast<std::uint8_t>(address >> 16);
    f2 = static_cast<std::uint8_t>(address >> 8);
    f3 = static_cast<std::uint8_t>(address);
    return filled;
}

void CIpAddressCtrl::ClearAddress() {
    for (QLineEdit* edit : fields_) {
        edit->clear();
    }
}

// A field holding "0" is filled, not blank.
bool CIpAddressCtrl::IsBlank() const {
    for (int i = 0; i < kFieldCount; ++i) {
        if (fieldValue(i) >= 0) {
            return false;
        }
    }
    return true;
}

void CIpAddressCtrl::SetFieldFocus(int field) {
    if (field < 0 || field >= kFieldCount) {
        return;
    }
    // A field chosen by code is entered with its text selected.
    moveToField(field, true, false);
}

int CIpAddressCtrl::fieldIndex(const QObject* object) const {
    for (int i = 0; i < kFieldCount; ++i) {
        if (fields_[static_cast<std::size_t>(i)] == object) {
            return i;
        }
    }
    return -1;
}

void CIpAddressCtrl::moveToField(int field, bool selectAll, bool caretAtEnd) {
    QLineEdit* edit = fieldEdit(field);
    if (edit == nullptr) {
        return;
    }
    // Set on every move so the first digit typed can replace a lone "0".
    untyped_[static_cast<std::size_t>(field)] = true;
    edit->setFocus(Qt::OtherFocusReason);
    if (selectAll) {
        edit->selectAll();
    } else if (caretAtEnd) {
        edit->setCursorPosition(static_cast<int>(edit->text().size()));
    } else {
        edit->setCursorPosition(0);
    }
}

void CIpAddressCtrl::onFieldEdited(int field) {
    QLineEdit* edit = fieldEdit(field);
    // The validator lets only digits through, so toInt reads the typed number; a value above
    // kFieldMax is replaced by kFieldMax.
    if (edit->text().toInt() > kFieldMax) {
        edit->setText(QString::number(kFieldMax));
    }
    // Only a full field with the caret at its end moves on; for example, typing 1, 9 and 2 leaves
    // the caret at 3 and selects the next field. The last field never moves on.
    if (edit->text().size() >= kMaxDigits && edit->cursorPosition() >= kMaxDigits &&
        field + 1 < kFieldCount) {
        moveToField(field + 1, true, false);
    }
}

bool CIpAddressCtrl::eventFilter(QObject* watched, QEvent* event) {
    const int field = fieldIndex(watched);
    // Any focus-in, by mouse too, marks the field untyped.
    if (field >= 0 && event->type() == QEvent::FocusIn) {
        untyped_[static_cast<std::size_t>(field)] = true;
    }
    if (field < 0 || event->type() != QEvent::KeyPress) {
        // Events of other objects, and non-key events of fields, go to the base class.
        return QWidget::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    QLineEdit* edit = fields_[static_cast<std::size_t>(field)];
    // Selection, caret and length are read before the line edit has handled the key.
    const bool noSelection = !edit->hasSelectedText();
    const int caret = edit->cursorPosition();
    const int length = static_cast<int>(edit->text().size());
    // The keypad flag is dropped so keypad arrows pass the no-modifier checks below.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;

    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Ctrl or Alt with Tab goes on to the field.
        if ((mods & (Qt::ControlModifier | Qt::AltModifier)) != 0) {
            return false;
        }
        // Tab leaves the whole control, whichever field has the focus.
        moveTabFocus(this, key->key() == Qt::Key_Tab && (mods & Qt::ShiftModifier) == 0);
        return true;
    case Qt::Key_Period:
    case Qt::Key_Space:
        // Ends a field that holds typed digits; a field just entered (its text selected, or
        // empty) stays, so the '.' typed after a full field does not skip the next one.
        if (noSelection && length > 0 && field + 1 < kFieldCount) {
            moveToField(field + 1, true, false);
        }
        // '.' and Space are always consumed and never inserted.
        return true;
    case Qt::Key_Backspace:
        // Backspace at the start of a field moves to the end of the previous field without
        // deleting anything.
        if (noSelection && caret == 0 && field > 0) {
            moveToField(field - 1, false, true);
            return true;
        }
        return false;
    case Qt::Key_Left:
        // Only a plain Left arrow crosses fields, so Shift+Left still selects within the field.
        if (noSelection && caret == 0 && field > 0 && mods == Qt::NoModifier) {
            moveToField(field - 1, false, true);
            return true;
        }
        return false;
    case Qt::Key_Right:
        // A plain Right arrow at the end moves to the next field with its caret at the start.
        if (noSelection && caret == length && field + 1 < kFieldCount && mods == Qt::NoModifier) {
            moveToField(field + 1, false, false);
            return true;
        }
        return false;
    default:
        break;
    }
    // Printable characters other than digits never reach the field.
    const QString text = key->text();
    // Keys with Ctrl, such as copy and paste shortcuts, and non-printable keys skip the digit
    // check.
    if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier)) {
        for (QChar c : text) {
            // Any non-digit character is consumed, so it never reaches the field.
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                return true;
            }
        }
        // The first digit typed into a field that shows a lone "0" replaces it, wherever the
        // caret stands; a "0" typed here stays.
        if (untyped_[static_cast<std::size_t>(field)] && noSelection &&
            edit->text() == QStringLiteral("0")) {
            edit->clear();
        }
        // Any accepted digit marks the field as typed in, so a later "0" stays.
        untyped_[static_cast<std::size_t>(field)] = false;
    }
    // The key then goes on to the line edit to be inserted.
    return false;
}

void CIpAddressCtrl::focusInEvent(QFocusEvent* event) {
    // The control gets the focus only as a tab stop or from a click between fields, and at once
    // passes it to the first field.
    QWidget::focusInEvent(event);
    // Entered as one stop of the tab order: the first field, its text selected.
    moveToField(0, true, false);
}

void CIpAddressCtrl::layoutFields() {
    const int dotWidth = fontMetrics().horizontalAdvance(QLatin1Char('.'));
    // Worked example: a 120-pixel control with four fields and a 4-pixel dot gives an inner width
    // of 116 and fields (116 - 12) / 4 = 26 wide, placed at x = 2, 32, 62 and 92.
    const int inner = width() - 2 * kBorder;
    const int fieldWidth = std::max(0, (inner - (kFieldCount - 1) * dotWidth) / kFieldCount);
    // Fields fill the height inside the border; negative sizes are clamped to zero.
    const int fieldHeight = std::max(0, height() - 2 * kBorder);
    int x = kBorder;
    for (QLineEdit* edit : fields_) {
        edit->setGeometry(x, kBorder, fieldWidth, fieldHeight);
        x += fieldWidth + dotWidth;
    }
}

void CIpAddressCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutFields();
}

void CIpAddressCtrl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new font changes the dot's width, so the fields are laid out again.
    if (event->type() == QEvent::FontChange) {
        layoutFields();
    }
}

void CIpAddressCtrl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool enabled = isEnabled();
    // Disabled, the control fills with the button face, as the fields' disabled palette does.
    const QColor fill = toQColor(mv::GetSysColor(enabled ? mv::COLOR_WINDOW : mv::COLOR_BTNFACE));
    p.fillRect(rect(), fill);
    // A sunken edge: shadow above and left, highlight below and right.
    p.setPen(toQColor(mv::GetSysColor(mv::COLOR_BTNSHADOW)));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(toQColor(mv::GetSysColor(mv::COLOR_BTNHIGHLIGHT)));
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    // The dots between the fields.
    p.setPen(toQColor(mv::GetSysColor(enabled ? mv::COLOR_WINDOWTEXT : mv::COLOR_GRAYTEXT)));
    p.setFont(font());
    for (int i = 0; i + 1 < kFieldCount; ++i) {
        const QRect a = fields_[static_cast<std::size_t>(i)]->geometry();
        const QRect b = fields_[static_cast<std::size_t>(i + 1)]->geometry();
        // Each dot is centred in the gap between two neighbouring fields' rectangles.
        const QRect gap(a.right() + 1, a.top(), b.left() - a.right() - 1, a.height());
        p.drawText(gap, Qt::AlignCenter, QStringLiteral("."));
    }
}

bool RegisterIpAddressClass() {
    // The creation info is ignored; the builder sets id, font and geometry once the widget is
    // made.
    return registerWindowClass("SysIPAddress32", [](QWidget* parent, const WindowCreateInfo&) {
        return static_cast<QWidget*>(new CIpAddressCtrl(parent));
    });
}

} // namespace xui
