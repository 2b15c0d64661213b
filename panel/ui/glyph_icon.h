// The pictures of the panel's toolbar: a coloured tile with a short label, drawn whenever Qt
// asks for it. Nothing of them is kept beyond the icon: a plain picture icon would leave a
// copy in the application's pixmap cache at every paint, and the host would keep one more of
// them after each call of the panel.
#pragma once

#include "platform/gdi_types.h"

#include <QIcon>

namespace x740panel {

// Side of the drawn tile in pixels.
inline constexpr int kGlyphSide = 16;

QIcon GlyphIcon(const char* text, mv::COLORREF color);

} // namespace x740panel
