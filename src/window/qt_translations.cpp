/*
 * Lists the folders that may hold Qt's own translations and installs the qtbase_zh_CN catalogue
 * from the first one where it loads.
 */
#include "window/qt_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

QStringList Qt译文目录()
{
    QStringList folders;
#ifdef Q_OS_WIN
    // Put first, so a catalogue beside the program wins over the Qt installation's.
    folders << QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
#endif
    const QString qt = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!qt.isEmpty() && !folders.contains(qt))
        folders << qt;
    return folders;
}

QTranslator* 安装Qt译文(const QStringList& folders)
{
    for (const QString& folder : folders) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QStringLiteral("qtbase_zh_CN"), folder) && QCoreApplication::installTranslator(translator))
            return translator;
        // Otherwise each failed attempt would stay a child of the application until exit.
        delete translator;
    }
    return nullptr;
}
