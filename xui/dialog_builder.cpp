/*
 * Turns dialog templates into Qt widgets and keeps a registry of templates by id. buildDialog sets
 * the dialog's font and title and creates the DialogKeys keyboard handler. For each item it asks
 * createWindow for an own class; when that returns null, makeStandard makes a Qt widget for a
 * standard class. The builder then converts the template's dialog units to pixels and applies the
 * id, font, geometry, enabled and visible bits. It links every item into the focus chain in table
 * order and hands the item to DialogKeys. finish is called only once all items exist, so the radio
 * groups are complete when they are built.
 */
#include "xui/dialog_builder.h"

#include "xui/ascii_case.h"
#include "xui/colorref.h"
#include "xui/command.h"
#include "xui/dialog_keys.h"
#include "xui/font_map.h"
#include "xui/qt_text.h"
#include "xui/window_class.h"
#include "platform/sys_colors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <map>
#include <string>

namespace xui {
namespace {

// A function-local static, so the registry exists on first use. It holds pointers, not copies, so
// registered templates must outlive every lookup.
std::map<int, const DialogTemplate*>& templates() {
    static std::map<int, const DialogTemplate*> t;
    return t;
}

// A null class name compares as the empty string, so it matches none of the standard names.
bool isClass(const char* name, const char* want) {
    return sameNoCase(name == nullptr ? "" : name, want);
}

Qt::Alignment staticAlignment(std::uint32_t style) {
    // Only the type field of the style picks the alignment. SS_LEFT and every other type fall to
    // left alignment.
    switch (style & mv::SS_TYPEMASK) {
    case mv::SS_CENTER:
        return Qt::AlignHCenter | Qt::AlignTop;
    case mv::SS_RIGHT:
        return Qt::AlignRight | Qt::AlignTop;
    default:
        return Qt::AlignLeft | Qt::AlignTop;
    }
}

// The standard classes of the platform as Qt widgets; each posts the commands the dialogs use.
QWidget* makeStandard(QWidget* parent, const DialogItem& item, const QString& text) {
    const std::uint32_t style = item.style;
    if (isClass(item.className, "Static")) {
        auto* l = new QLabel(parent);
        const std::uint32_t type = style & mv::SS_TYPEMASK;
        // An etched line becomes a sunken horizontal frame with no text.
        if (type == mv::SS_ETCHEDHORZ) {
            // A shadow line with a highlight line below it, in the system's colours.
            l->setFrameStyle(QFrame::HLine | QFrame::Sunken);
            QPalette pal = l->palette();
            // All three colour groups get the colours, so the line looks the same in an inactive
            // window or a disabled dialog.
            for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                pal.setColor(g, QPalette::Dark, toQColor(mv::GetSysColor(mv::COLOR_BTNSHADOW)));
                pal.setColor(g, QPalette::Light, toQColor(mv::GetSysColor(mv::COLOR_BTNHIGHLIGHT)));
            }
            l->setPalette(pal);
            return l;
        }
        // Icon and bitmap statics are left without text.
        if (type != mv::SS_ICON && type != mv::SS_BITMAP) {
            l->setText(text);
        }
        l->setAlignment(staticAlignment(style));
        l->setWordWrap(true);
        // Plain text shows template strings literally, so text that looks like markup is not
        // turned into rich text.
        l->setTextFormat(Qt::PlainText);
        return l;
    }
    if (isClass(item.className, "Button")) {
        const std::uint32_t type = style & mv::BS_TYPEMASK;
        if (type == mv::BS_GROUPBOX) {
            return new QGroupBox(text, parent);
        }
        QAbstractButton* b = nullptr;
        if (type == mv::BS_RADIOBUTTON || type == mv::BS_AUTORADIOBUTTON) {
            b = new QRadioButton(text, parent);
            // Radio buttons are made exclusive per WS_GROUP range by DialogKeys' button groups.
            // Qt's auto-exclusivity would instead link every radio button under the same parent,
            // which here is the whole dialog.
            b->setAutoExclusive(false);
        } else if (type == mv::BS_CHECKBOX || type == mv::BS_AUTOCHECKBOX) {
            b = new QCheckBox(text, parent);
        } else {
            // Enter is the dialog's (dialog_keys.h), never a button's own.
            auto* push = new QPushButton(text, parent);
            push->setAutoDefault(false);
            b = push;
        }
        // The button is the context object, so the connection ends with the button. Every click,
        // whether by mouse, Space or DialogKeys, posts BN_CLICKED.
        QObject::connect(b, &QAbstractButton::clicked, b,
                         [b] { postCommand(b, mv::BN_CLICKED); });
        return b;
    }
    if (isClass(item.className, "Edit")) {
        if ((style & mv::ES_MULTILINE) != 0) {
            auto* e = new QPlainTextEdit(text, parent);
            e->setReadOnly((style & mv::ES_READONLY) != 0);
            QObject::connect(e, &QPlainTextEdit::textChanged, e,
                             [e] { postCommand(e, mv::EN_CHANGE); });
            return e;
        }
        auto* e = new QLineEdit(text, parent);
        e->setReadOnly((style & mv::ES_READONLY) != 0);
        e->setFrame(true);
        // The low two bits of the edit style hold the alignment. Any other value keeps the line
        // edit's default left alignment.
        if ((style & 0x3u) == mv::ES_CENTER) {
            e->setAlignment(Qt::AlignHCenter);
        } else if ((style & 0x3u) == mv::ES_RIGHT) {
            e->setAlignment(Qt::AlignRight);
        }
        QObject::connect(e, &QLineEdit::textChanged, e, [e] { postCommand(e, mv::EN_CHANGE); });
        return e;
    }
    if (isClass(item.className, "ComboBox")) {
        auto* c = new QComboBox(parent);
        // Only the drop-down style is editable; every other combo style gives a fixed selection
        // box.
        c->setEditable((style & 0x3u) == mv::CBS_DROPDOWN);
        QObject::connect(c, &QComboBox::currentIndexChanged, c,
                         [c] { postCommand(c, mv::CBN_SELCHANGE); });
        return c;
    }
    if (isClass(item.className, "ListBox")) {
        auto* l = new QListWidget(parent);
        QObject::connect(l, &QListWidget::currentRowChanged, l,
                         [l] { postCommand(l, mv::LBN_SELCHANGE); });
        QObject::connect(l, &QListWidget::itemDoubleClicked, l,
                         [l] { postCommand(l, mv::LBN_DBLCLK); });
        return l;
    }
    if (isClass(item.className, "msctls_progress32")) {
        auto* p = new QProgressBar(parent);
        p->setTextVisible(false);
        // The bar starts empty on a 0 to 100 scale.
        p->setRange(0, 100);
        p->setValue(0);
        return p;
    }
    // Unknown class: an empty placeholder that still carries text, id and geometry.
    auto* w = new QWidget(parent);
    // The placeholder has no visible text, so the title is where the template text is kept for
    // code that reads it.
    w->setWindowTitle(text);
    return w;
}

// The height of one line of a combo box's dropped list.
int listLineHeight(const QComboBox* combo) {
    // Each row gets 2 pixels above the font height. The floor of 1 keeps the division in
    // placeComboBox from dividing by zero.
    return std::max(1, combo->fontMetrics().height() + 2);
}

// A widget that takes typed input gets the focus even without WS_TABSTOP in its template style.
bool wantsFocus(const QWidget* w, const DialogItem& item) {
    if ((item.style & mv::WS_TABSTOP) != 0) {
        return true;
    }
    return qobject_cast<const QLineEdit*>(w) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(w) != nullptr ||
           qobject_cast<const QComboBox*>(w) != nullptr ||
           qobject_cast<const QListWidget*>(w) != nullptr;
}

} // namespace

void registerDialogTemplates(const std::vector<const DialogTemplate*>& list) {
    for (const DialogTemplate* t : list) {
        if (t != nullptr) {
            // A later template with the same id replaces the earlier one; null entries are
            // skipped.
            templates()[t->id] = t;
        }
    }
}

void placeComboBox(QComboBox* combo, const QRect& withList) {
    if (combo == nullptr) {
        return;
    }
    // Worked example: a 100-pixel rectangle with a size hint of 22 and a line height of 18 gives a
    // 22-pixel box and (100 - 22) / 18 = 4 visible items. A 20-pixel rectangle gives a 20-pixel
    // box and, through the floor, 1 item.
    const int closed = std::min(withList.height(), combo->sizeHint().height());
    combo->setGeometry(withList.x(), withList.y(), withList.width(), closed);
    combo->setMaxVisibleItems(std::max(1, (withList.height() - closed) / listLineHeight(combo)));
}

const DialogTemplate* findDialogTemplate(int id) {
    auto it = templates().find(id);
    // Null for an id that was never registered.
    return it == templates().end() ? nullptr : it->second;
}

BuiltDialog buildDialog(QWidget* dialog, const DialogTemplate& tmpl, QPoint origin) {
    BuiltDialog built;
    // A null dialog yields an empty result, and nothing else is touched.
    if (dialog == nullptr) {
        return built;
    }
    // A template without a face or with a non-positive size falls back to MS Sans Serif at 8
    // points.
    const mv::FontDesc font = fontFromPoints(tmpl.fontFace == nullptr ? "MS Sans Serif"
                                                                      : tmpl.fontFace,
                                             tmpl.fontPoints > 0 ? tmpl.fontPoints : 8);
    setControlFont(dialog, font);
    dialog->setWindowTitle(fromCp1252(tmpl.caption == nullptr ? "" : tmpl.caption));

    QWidget* lastTab = nullptr;
    // DialogKeys is a QObject child of the dialog and is deleted with it. It must exist before the
    // loop, since every item is handed to it.
    auto* keys = new DialogKeys(dialog);
    for (const DialogItem& item : tmpl.items) {
        WindowCreateInfo info;
        info.className = item.className == nullptr ? "" : item.className;
        info.id = item.id;
        info.text = fromCp1252(item.text == nullptr ? "" : item.text);
        info.style = item.style;
        // Position and size are converted from dialog units separately on each axis, then offset
        // by the origin.
        info.geometry = QRect(origin.x() + dluToPixelsX(item.x), origin.y() + dluToPixelsY(item.y),
                              dluToPixelsX(item.cx), dluToPixelsY(item.cy));

        // Null means the class name is not one of the own classes, so a standard widget is made
        // instead.
        QWidget* w = createWindow(dialog, info);
        if (w == nullptr) {
            w = makeStandard(dialog, item, info.text);
            setWindowClassName(w, info.className);
        }
        // A factory may have parented the widget elsewhere, but the focus chain and lookups below
        // assume it is a direct child of the dialog.
        if (w->parentWidget() != dialog) {
            w->setParent(dialog);
        }
        setControlId(w, item.id);
        setControlFont(w, font);
        // A combo box's template rectangle includes its dropped list, so it cannot be given the
        // rectangle as is.
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            placeComboBox(combo, info.geometry);
        } else {
            w->setGeometry(info.geometry);
        }
        w->setEnabled((item.style & mv::WS_DISABLED) == 0);
        // Items without WS_VISIBLE stay as hidden widgets whose text and geometry can still be
        // read.
        w->setVisible((item.style & mv::WS_VISIBLE) != 0);

        // Every item joins the focus chain in table order; only tab stops take Tab.
        if (lastTab != nullptr) {
            // Each item follows the previous one in the focus chain, whatever its focus policy.
            QWidget::setTabOrder(lastTab, w);
        }
        lastTab = w;
        if (wantsFocus(w, item)) {
            // Only a NoFocus widget is raised to StrongFocus. A widget whose own class set
            // ClickFocus keeps it and still takes no Tab.
            if (w->focusPolicy() == Qt::NoFocus) {
                w->setFocusPolicy(Qt::StrongFocus);
            }
        } else {
            // Without a tab stop, buttons keep ClickFocus so a mouse click still focuses them;
            // every other widget, own classes included, gets NoFocus.
            w->setFocusPolicy((qobject_cast<QAbstractButton*>(w) != nullptr) ? Qt::ClickFocus
                                                                            : Qt::NoFocus);
        }
        // Items go to DialogKeys in template order, and that order is what splits the radio groups
        // at WS_GROUP items.
        keys->addItem(w, item);
        // emplace does not overwrite, so the first item of a repeated id is the one kept.
        built.items.emplace(item.id, w);
        built.order.push_back(w);
    }
    // The radio groups are built only now, when every item has been added.
    keys->finish();
    return built;
}

} // namespace xui
