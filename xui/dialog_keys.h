// The keyboard of a dialog, as the platform's dialog manager gives it to every dialog built
// from a template:
// - Enter presses the focused push button, else the template's default push button
//   (BS_DEFPUSHBUTTON), else sends IDOK to the dialog.
// - Radio groups run from a WS_GROUP control to the next. In a group of auto radio buttons
//   the checked button is the group's one tab stop (the first button while none is checked);
//   the arrow keys move the focus and the check together, wrapping within the group.
// - A multi-line edit lets Tab and Shift+Tab move the focus (Ctrl+Tab types a tab); Enter goes
//   to the dialog unless the edit has ES_WANTRETURN (Ctrl+Enter types a line break).
// - When the dialog opens, the focused control shows its focus cue at once, and a plain edit
//   that has the focus has its text selected.
#pragma once

#include "xui/dialog_template.h"

#include <QObject>
#include <QPointer>

#include <vector>

class QAbstractButton;
class QKeyEvent;
class QPlainTextEdit;
class QRadioButton;
class QWidget;

namespace xui {

// The next control of the window's tab order after (or before) `from` that takes the focus
// by Tab, leaving out `from`'s own children; null when there is none.
QWidget* nextTabStop(QWidget* from, bool forward);

// Gives the focus to the next tab stop after (or before) `from`, as Tab and Shift+Tab do.
// False when there is none.
bool moveTabFocus(QWidget* from, bool forward);

class DialogKeys final : public QObject {
    Q_OBJECT

public:
    explicit DialogKeys(QWidget* dialog);

    // Called by the builder for each item in template order.
    void addItem(QWidget* widget, const DialogItem& item);
    // Called by the builder once every item is made.
    void finish();

    // What Enter does in the dialog.
    void pressEnter();

    // The dialog's keyboard handler made by the builder; null for other widgets.
    static DialogKeys* of(const QWidget* dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct RadioGroup {
        std::vector<QRadioButton*> buttons;
        std::vector<bool> autoCheck;
    };

    bool radioKey(QRadioButton* radio, int key);
    bool multiLineKey(QPlainTextEdit* edit, QKeyEvent* key);
    void updateTabStops(const RadioGroup& group);
    const RadioGroup* groupOf(const QObject* radio) const;
    void opened();
    void focusedAtOpen(QWidget* focus);

    QWidget* dialog_;
    std::vector<QPointer<QAbstractButton>> pushButtons_;
    QPointer<QAbstractButton> defaultButton_;
    std::vector<RadioGroup> groups_;
    bool groupOpen_ = false; // the last group still takes radio buttons
    std::vector<QPlainTextEdit*> wantReturn_;
    bool awaitingFocus_ = false;
};

} // namespace xui
