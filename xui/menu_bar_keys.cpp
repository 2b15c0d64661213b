#include "xui/menu_bar_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace xui {
namespace {

// The application's style with the menu bar's keyboard on and the title that the keyboard
// highlights drawn as highlighted (the style alone shows a title only while its menu is down).
class MenuBarStyle final : public QProxyStyle {
public:
    explicit MenuBarStyle(QStyle* base) : QProxyStyle(base) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_MenuBar_AltKeyNavigation) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, data);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuBarItem && widget != nullptr && widget->hasFocus() &&
            (option->state & State_Selected) != 0) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                QStyleOptionMenuItem highlighted(*item);
                highlighted.state |= State_Sunken;
                QProxyStyle::drawControl(element, &highlighted, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

void toggleMenuBarKeys(QMenuBar* bar) {
    if (bar == nullptr || !bar->isVisible()) {
        return;
    }
    // The bar's own handling of a lone Alt, given the keys a lone Alt gives: the override of
    // the press (unclaimed, so it reaches the window) arms it, the release enters (or leaves)
    // the keyboard mode with the first title current.
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr || target->window() != bar->window()) {
        target = bar->window();
    }
    QKeyEvent over(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
    over.ignore();
    QCoreApplication::sendEvent(target, &over);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

void enableMenuBarKeys(QMenuBar* bar) {
    if (bar == nullptr) {
        return;
    }
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    auto* style = new MenuBarStyle(base);
    style->setParent(bar);
    bar->setStyle(style);
    // The shortcut lives with the bar's window; its handler goes with the bar.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar->window());
    f10->setContext(Qt::WindowShortcut);
    QObject::connect(f10, &QShortcut::activated, bar, [bar] { toggleMenuBarKeys(bar); });
}

} // namespace xui
