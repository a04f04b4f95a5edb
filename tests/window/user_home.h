#pragma once
// A home of the test's own, so that the user's documents folder, where the file dialogs
// start, is known: HOME and XDG_CONFIG_HOME (where user-dirs.dirs may rename the documents
// folder) point into a temporary folder that holds Documents, until the object goes. On
// Windows the known folders stay the system's: there 文档 is the user's documents folder.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <optional>

class 测试家目录 {
public:
    测试家目录()
    {
#ifdef Q_OS_WIN
        文档_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
#else
        换("HOME", home_.path(), 旧HOME_);
        换("XDG_CONFIG_HOME", home_.filePath(QStringLiteral(".config")), 旧配置_);
        文档_ = home_.filePath(QStringLiteral("Documents"));
        QDir().mkpath(文档_);
#endif
    }
    ~测试家目录()
    {
#ifndef Q_OS_WIN
        还("HOME", 旧HOME_);
        还("XDG_CONFIG_HOME", 旧配置_);
#endif
    }
    测试家目录(const 测试家目录&) = delete;
    测试家目录& operator=(const 测试家目录&) = delete;

    const QString& 文档() const { return 文档_; }

private:
    static void 换(const char* name, const QString& value, std::optional<QByteArray>& old)
    {
        if (qEnvironmentVariableIsSet(name))
            old = qgetenv(name);
        qputenv(name, QFile::encodeName(value));
    }
    static void 还(const char* name, const std::optional<QByteArray>& old)
    {
        if (old)
            qputenv(name, *old);
        else
            qunsetenv(name);
    }

    QString 文档_;
#ifndef Q_OS_WIN
    QTemporaryDir home_;
    std::optional<QByteArray> 旧HOME_;
    std::optional<QByteArray> 旧配置_;
#endif
};
