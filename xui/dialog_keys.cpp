/*
 * Implements a dialog's keyboard on top of Qt focus handling. A DialogKeys object, a child of the
 * dialog, is stored on it as a dynamic property and filters events of the dialog, its radio
 * buttons and its multi-line edits. The builder calls addItem for each item in template order,
 * which collects radio groups split at WS_GROUP items, push buttons, the default button and edits.
 * finish then makes one exclusive button group per radio group and sets the radio tab stops. The
 * free functions walk the window's focus chain for the next control that takes Tab; they serve
 * both the edits here and composite controls that hand Tab on.
 */
#include "xui/dialog_keys.h"

#include "xui/ascii_case.h"
#include "xui/command.h"
#include "xui/xdialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace xui {
namespace {

// Guards the walks along a focus chain against a chain that does not close.
constexpr int kChainGuard = 10000;

// A tab stop has the TabFocus bit, no focus proxy and the same top-level window, and is visible
// relative to that window (so it counts before the dialog is shown) and enabled.
bool takesTab(const QWidget* w, const QWidget* window) {
    return (w->focusPolicy() & Qt::TabFocus) != 0 && w->focusProxy() == nullptr &&
           w->window() == window && w->isVisibleTo(window) && w->isEnabled();
}

// Unlike takesTab, this needs the widget to be actually shown.
bool usable(const QWidget* w) { return w != nullptr && w->isVisible() && w->isEnabled(); }

bool isEnterKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

Qt::KeyboardModifiers plainModifiers(const QKeyEvent* key) {
    // Dropping the keypad flag makes keypad Enter and keypad arrows count as unmodified keys.
    return key->modifiers() & ~Qt::KeypadModifier;
}

QWidget* walkTabStops(QWidget* from, bool forward, bool skipChildren) {
    if (from == nullptr) {
        return nullptr;
    }
    QWidget* window = from->window();
    QWidget* w = from;
    for (int guard = 0; guard < kChainGuard; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        // Coming back to the start means the chain closed without another tab stop.
        if (w == nullptr || w == from) {
            return nullptr;
        }
        // Children of `from` are skipped, so a composite control's inner fields never count as the
        // next stop and Tab leaves the whole control.
        if (skipChildren && from->isAncestorOf(w)) {
            continue;
        }
        if (takesTab(w, window)) {
            return w;
        }
    }
    // A chain longer than the guard yields null, as if there were no stop.
    return nullptr;
}

const char* const kKeysProperty = "mvDialogKeys";

} // namespace

QWidget* nextTabStop(QWidget* from, bool forward) { return walkTabStops(from, forward, true); }

bool moveTabFocus(QWidget* from, bool forward) {
    QWidget* next = nextTabStop(from, forward);
    if (next == nullptr) {
        return false;
    }
    // Marking a keyboard focus change makes the new control draw its focus cue.
    next->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

DialogKeys::DialogKeys(QWidget* dialog) : QObject(dialog), dialog_(dialog) {
    // Stored as a property so of() can find the handler from the dialog alone.
    dialog->setProperty(kKeysProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    dialog->installEventFilter(this);
    // The connection's context is this handler, so it ends when the handler is deleted. It catches
    // the focus that arrives after the window is shown.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (awaitingFocus_ && now != nullptr && dialog_->isAncestorOf(now)) {
            focusedAtOpen(now);
        }
    });
}

DialogKeys* DialogKeys::of(const QWidget* dialog) {
    if (dialog == nullptr) {
        return nullptr;
    }
    // qobject_cast gives null when the property is absent or holds another object.
    return qobject_cast<DialogKeys*>(dialog->property(kKeysProperty).value<QObject*>());
}

void DialogKeys::addItem(QWidget* widget, const DialogItem& item) {
    // Any WS_GROUP item, radio or not, closes the open group. A non-radio item without WS_GROUP
    // does not, so radio buttons on either side of it share one group.
    if ((item.style & mv::WS_GROUP) != 0) {
        groupOpen_ = false;
    }
    const bool button = sameNoCase(item.className == nullptr ? "" : item.className, "Button");
    const std::uint32_t type = item.style & mv::BS_TYPEMASK;
    // Only radio buttons of the Button class join groups; a radio-button widget of another class
    // is ignored here.
    if (auto* radio = qobject_cast<QRadioButton*>(widget); radio != nullptr && button) {
        if (!groupOpen_) {
            groups_.emplace_back();
            groupOpen_ = true;
        }
        groups_.back().buttons.push_back(radio);
        // autoCheck runs parallel to buttons, one flag per button at the same index.
        groups_.back().autoCheck.push_back(type == mv::BS_AUTORADIOBUTTON);
        radio->installEventFilter(this);
        return;
    }
    if (auto* push = qobject_cast<QPushButton*>(widget);
        push != nullptr && button && (type == mv::BS_PUSHBUTTON || type == mv::BS_DEFPUSHBUTTON)) {
        pushButtons_.emplace_back(push);
        // The first BS_DEFPUSHBUTTON becomes the default; later ones are kept only as push
        // buttons.
        if (type == mv::BS_DEFPUSHBUTTON && defaultButton_ == nullptr) {
            defaultButton_ = push;
            push->setDefault(true);
        }
        return;
    }
    // Every multi-line edit is filtered for Tab and Enter, but only those with ES_WANTRETURN keep
    // plain Enter.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        if ((item.style & mv::ES_WANTRETURN) != 0) {
            wantReturn_.push_back(edit);
        }
        edit->installEventFilter(this);
    }
}

void DialogKeys::finish() {
    for (const RadioGroup& group : groups_) {
        // Each group gets its own exclusive button group owned by the dialog, so checking one
        // button unchecks only the others of that range.
        auto* exclusive = new QButtonGroup(dialog_);
        exclusive->setExclusive(true);
        for (QRadioButton* radio : group.buttons) {
            exclusive->addButton(radio);
            // toggled fires for the button being checked and for the one being unchecked, and each
            // fires a recount of the group's tab stop.
            connect(radio, &QAbstractButton::toggled, this, [this, radio] {
                if (const RadioGroup* g = groupOf(radio)) {
                    updateTabStops(*g);
                }
            });
        }
        updateTabStops(group);
    }
}

const DialogKeys::RadioGroup* DialogKeys::groupOf(const QObject* radio) const {
    for (const RadioGroup& group : groups_) {
        if (std::find(group.buttons.begin(), group.buttons.end(), radio) != group.buttons.end()) {
            return &group;
        }
    }
    return nullptr;
}

void DialogKeys::updateTabStops(const RadioGroup& group) {
    // A group with no auto radio button keeps the focus policies set by the builder.
    if (std::find(group.autoCheck.begin(), group.autoCheck.end(), true) == group.autoCheck.end()) {
        return; // plain radio buttons keep the template's tab stops
    }
    QRadioButton* stop = nullptr;
    for (QRadioButton* radio : group.buttons) {
        if (radio->isChecked()) {
            stop = radio;
            break;
        }
    }
    if (stop == nullptr) {
        // A group is never empty, since one is made only when a radio button is added to it.
        stop = group.buttons.front();
    }
    for (QRadioButton* radio : group.buttons) {
        // The buttons that are not the stop keep ClickFocus, so they still take the focus from a
        // click or an arrow key.
        radio->setFocusPolicy(radio == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

bool DialogKeys::radioKey(QRadioButton* radio, int key) {
    bool forward = true;
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        forward = false;
        break;
    default:
        // Any other key is not consumed and goes on to the radio button.
        return false;
    }
    const RadioGroup* group = groupOf(radio);
    if (group == nullptr) {
        return false;
    }
    const auto& buttons = group->buttons;
    const int count = static_cast<int>(buttons.size());
    const int at = static_cast<int>(std::find(buttons.begin(), buttons.end(), radio) -
                                    buttons.begin());
    for (int step = 1; step < count; ++step) {
        // The double modulo wraps negatives too. For example, with 3 buttons at index 0 moving
        // back one step, (-1 % 3 + 3) % 3 = 2, the last button.
        const int i = ((forward ? at + step : at - step) % count + count) % count;
        QRadioButton* next = buttons[static_cast<std::size_t>(i)];
        // Hidden or disabled buttons are skipped, and the walk stops after count - 1 steps.
        if (!usable(next)) {
            continue;
        }
        dialog_->setAttribute(Qt::WA_KeyboardFocusChange);
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        if (group->autoCheck[static_cast<std::size_t>(i)]) {
            // Only an auto radio button is checked by the arrow; click() also emits clicked, so
            // BN_CLICKED is posted as for a mouse click.
            next->click();
        }
        break;
    }
    // The arrow is consumed even when no other button is usable, so it never reaches Qt's own
    // arrow handling.
    return true;
}

bool DialogKeys::multiLineKey(QPlainTextEdit* edit, QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = plainModifiers(key);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        // Ctrl+Tab is the one way to type a tab character into the edit.
        if (mods == Qt::ControlModifier && key->key() == Qt::Key_Tab) {
            edit->insertPlainText(QStringLiteral("\t"));
            return true;
        }
        // Other Ctrl or Alt combinations go on to the edit unchanged.
        if ((mods & (Qt::ControlModifier | Qt::AltModifier)) != 0) {
            return false;
        }
        const bool forward = key->key() == Qt::Key_Tab && (mods & Qt::ShiftModifier) == 0;
        // The key is consumed even when there is no other stop and the focus stays put.
        moveTabFocus(edit, forward);
        return true;
    }
    if (isEnterKey(key)) {
        // Ctrl+Enter types a line break whether or not the edit has ES_WANTRETURN.
        if (mods == Qt::ControlModifier) {
            edit->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        const bool wantsReturn =
            std::find(wantReturn_.begin(), wantReturn_.end(), edit) != wantReturn_.end();
        // An edit with ES_WANTRETURN, or an Enter with other modifiers, falls through to the edit,
        // which inserts the line break itself.
        if (mods == Qt::NoModifier && !wantsReturn) {
            pressEnter();
            return true;
        }
    }
    return false;
}

void DialogKeys::pressEnter() {
    // A focused push button wins over the default button.
    QWidget* focus = QApplication::focusWidget();
    for (const QPointer<QAbstractButton>& push : pushButtons_) {
        if (push != nullptr && push == focus && usable(push)) {
            push->click();
            return;
        }
    }
    // The default button counts only while it still exists, is shown and is enabled.
    if (usable(defaultButton_)) {
        defaultButton_->click();
        return;
    }
    // A plain QDialog is closed with IDOK as its result; a CXDialog gets IDOK as a posted command
    // instead.
    if (qobject_cast<CXDialog*>(dialog_) == nullptr) {
        // A plain dialog ends with IDOK, as the framework's dialog does.
        if (auto* plain = qobject_cast<QDialog*>(dialog_)) {
            plain->done(mv::IDOK);
            return;
        }
    }
    // CXDialog and any widget that is not a QDialog get IDOK as a command.
    postCommandTo(dialog_, mv::IDOK);
}

void DialogKeys::opened() {
    // The control that has the focus is marked from the start, not only after the first Tab.
    dialog_->setAttribute(Qt::WA_KeyboardFocusChange);
    // The focus widget given on an earlier show, if any, is handled at once.
    if (QWidget* focus = dialog_->focusWidget()) {
        focusedAtOpen(focus);
        return;
    }
    awaitingFocus_ = true; // the window system gives it once the window is active
}

void DialogKeys::focusedAtOpen(QWidget* focus) {
    // Cleared so only the first focus after opening selects an edit's text.
    awaitingFocus_ = false;
    // A plain edit shows its text selected, ready to be typed over.
    if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
        edit->selectAll();
    }
}

bool DialogKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dialog_) {
        // Every Show event runs this, so a dialog shown again is marked again.
        if (event->type() == QEvent::Show) {
            opened();
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Enter that the focused control did not consume propagates up to the dialog.
            // Returning true also keeps QDialog's own Enter handling from running.
            if (isEnterKey(key) && plainModifiers(key) == Qt::NoModifier) {
                pressEnter();
                return true;
            }
        }
        return false;
    }
    // The filters on children look only at key presses.
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(watched)) {
        return multiLineKey(edit, key);
    }
    if (auto* radio = qobject_cast<QRadioButton*>(watched)) {
        // Modified arrow keys go on to the radio button.
        if (plainModifiers(key) != Qt::NoModifier) {
            return false;
        }
        return radioKey(radio, key->key());
    }
    return false;
}

} // namespace xui
