#include "qt_translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace velmora {

bool install_qt_translation(QCoreApplication& app) {
    // Chinese whatever the system's language: the window speaks nothing else. Dates and
    // numbers in Qt's dialogs follow.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString program_dir = QCoreApplication::applicationDirPath();
    const QStringList folders = {program_dir,
                                 QDir(program_dir).filePath(QStringLiteral("translations")),
                                 QLibraryInfo::location(QLibraryInfo::TranslationsPath)};
    auto* translator = new QTranslator(&app);
    for (const QString& folder : folders) {
        if (translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    delete translator;
    return false;
}

} // namespace velmora
