#pragma once
// Qt's own texts in Simplified Chinese: the standard entries of a text's context menu, the
// buttons of the file, print and message dialogs. The program's own texts are Chinese
// already; this covers the words that come from Qt.

#include <QStringList>

class QTranslator;

// Where qtbase_zh_CN.qm is looked for, in order: on Windows the folder "translations"
// beside the program (where the package puts it), then Qt's own translations folder (on
// Debian that of qt6-translations-l10n).
QStringList Qt译文目录();

// Loads qtbase_zh_CN.qm from the first of the folders that has it and installs it in the
// application. Without the file Qt's texts stay English, silently; then gives nullptr.
QTranslator* 安装Qt译文(const QStringList& folders = Qt译文目录());
