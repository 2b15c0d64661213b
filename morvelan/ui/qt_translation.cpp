/*
 * UseQtTranslation keeps at most one QTranslator installed, through a static QPointer. Each call
 * removes and deletes the previous translator, then looks the language up in kQtLanguages and
 * loads that entry's catalogue from Qt's translations folder.
 */
#include "morvelan/ui/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <algorithm>
#include <iterator>

namespace morvelan {
namespace {

// Languages of the language table and the name of Qt's translation for each.
struct QtLanguage {
    const char* name;
    const char* catalogue;
};
constexpr QtLanguage kQtLanguages[] = {{"Deutsch", "qtbase_de"}};

QPointer<QTranslator>& Installed() {
    // The QPointer turns null if the translator is deleted elsewhere, for example together with
    // the application.
    static QPointer<QTranslator> translator;
    return translator;
}

} // namespace

bool UseQtTranslation(const std::string& language) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return false;
    // The old translator goes first, so an unlisted language such as "English" falls back to Qt's
    // own English texts.
    if (QTranslator* old = Installed()) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    const auto* found =
        std::find_if(std::begin(kQtLanguages), std::end(kQtLanguages),
                     [&language](const QtLanguage& l) { return language == l.name; });
    if (found == std::end(kQtLanguages))
        return false;
    // Owned by the application, so it goes with it.
    auto* translator = new QTranslator(app);
    if (!translator->load(QString::fromLatin1(found->catalogue),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // A catalogue that will not load is discarded; the earlier one is already gone, so Qt
        // stays in English.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    Installed() = translator;
    return true;
}

} // namespace morvelan
