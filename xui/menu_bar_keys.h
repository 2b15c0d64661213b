// The keyboard of a menu bar as the platform gives it: F10 and a lone Alt enter the bar with
// its first title highlighted (no menu dropped yet); the arrow keys move along the titles,
// Enter or Down drops the highlighted menu, and Escape or F10 again leaves the bar.
#pragma once

class QMenuBar;

namespace xui {

// Gives the bar these keys in its window. The bar keeps everything it adds with itself.
void enableMenuBarKeys(QMenuBar* bar);

// Enters the bar as F10 does; leaves it when it is entered already.
void toggleMenuBarKeys(QMenuBar* bar);

} // namespace xui
