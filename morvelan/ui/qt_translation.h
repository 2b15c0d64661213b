// Qt's own texts (file dialogs, standard buttons, the context menus of edits) in the
// program's language, from the translations that come with Qt.
#pragma once

#include <string>

namespace morvelan {

// Follows a language of the language table: its Qt translation replaces the one loaded
// before. A language without one ("English"), or whose translation is not installed, leaves
// Qt's English texts. True when a translation is in use.
bool UseQtTranslation(const std::string& language);

} // namespace morvelan
