#include "platform/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ozn {

bool installQtTranslation(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // By file name, not by the session's locale: a desktop set to English or to C still
    // shows Japanese buttons beside the Japanese messages.
    if (!translator->load(QStringLiteral("qtbase_ja"), folder) || !app.installTranslator(translator)) {
        qWarning("Qt's Japanese translation qtbase_ja.qm was not found in %s (package qt6-translations-l10n)",
                 qUtf8Printable(folder));
        delete translator;
        return false;
    }
    return true;
}

} // namespace ozn
