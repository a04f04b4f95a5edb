/*
 * Builds the windowless GUI application in a fixed order: platform choice, application object,
 * font substitutions.
 */
#include "console/console_app.h"

#include "print/fonts.h"

#include <QGuiApplication>

std::unique_ptr<QCoreApplication> 无窗口图形应用(int& argc, char** argv)
{
#ifndef Q_OS_WIN
    // QGuiApplication picks its platform while it is constructed, so the variable has to be set
    // before that.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    安装字体替代();
    return app;
}
