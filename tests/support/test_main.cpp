#include "support/test_main.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMetaMethod>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
struct Entry {
    const char* name;
    QObject* (*make)();
};
std::vector<Entry>& registry()
{
    static std::vector<Entry> entries;
    return entries;
}

测试应用工厂& application()
{
    static 测试应用工厂 make = nullptr;
    return make;
}

// The test functions that Qt Test runs after `after`, in its order (the order of
// declaration): private slots without parameters, but for the _data functions and the
// init and cleanup ones.
QStringList 之后的函数(const QMetaObject& meta, const QByteArray& after)
{
    static const QList<QByteArray> special{"initTestCase", "initTestCase_data", "cleanupTestCase", "init", "cleanup"};
    QStringList out;
    bool seen = false;
    for (int i = 0; i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        if (m.methodType() != QMetaMethod::Slot || m.access() != QMetaMethod::Private || m.parameterCount() != 0)
            continue;
        const QByteArray name = m.name();
        if (name.endsWith("_data") || special.contains(name))
            continue;
        if (seen)
            out << QString::fromLatin1(name);
        seen = seen || name == after;
    }
    return out;
}
} // namespace

void 中止测试(const char* message, const char* file, int line)
{
    const char* function = QTest::currentTestFunction();
    const QByteArray name = function ? QByteArray(function) : QByteArray();
    QTest::qFail(message, file, line);
    throw 测试中止{name};
}

int tarvo_register_test(const char* name, QObject* (*make)())
{
    registry().push_back({name, make});
    return static_cast<int>(registry().size());
}

int tarvo_set_test_application(测试应用工厂 make)
{
    application() = make;
    return 1;
}

int main(int argc, char** argv)
{
    // The program's rules never depend on the locale; pin it so that a test cannot either.
    qputenv("LC_ALL", "C.UTF-8");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app(application() ? application()(argc, argv) : new QCoreApplication(argc, argv));
    QLocale::setDefault(QLocale::c());
    // "test_x Class [Qt Test arguments]" runs that class alone (CTest runs each class so);
    // without a class name first, every class runs with all the arguments.
    QStringList args = app->arguments();
    std::vector<Entry> chosen = registry();
    if (args.size() > 1) {
        const auto named = std::find_if(chosen.begin(), chosen.end(),
                                        [&](const Entry& e) { return args[1] == QLatin1StringView(e.name); });
        if (named != chosen.end()) {
            chosen = {*named};
            args.removeAt(1);
        }
    }
    // Under Wine a test's standard output does not reach the caller: with TARVO_TEST_OUTPUT
    // set, each class writes its log to "<TARVO_TEST_OUTPUT><n>-<class>.txt" instead, and
    // the runner shows the files in turn.
    const QString logPrefix = qEnvironmentVariable("TARVO_TEST_OUTPUT");
    int failed = 0;
    int n = 0;
    for (const Entry& e : chosen) {
        // After a 测试中止 the class's later functions run in a fresh object, unless the
        // arguments chose functions or options of their own.
        QStringList functions;
        for (;;) {
            std::unique_ptr<QObject> test(e.make());
            QStringList classArgs = args + functions;
            if (!logPrefix.isEmpty())
                classArgs << QStringLiteral("-o")
                          << QStringLiteral("%1%2-%3.txt,txt").arg(logPrefix).arg(++n, 2, 10, QLatin1Char('0')).arg(QLatin1StringView(e.name));
            try {
                failed += QTest::qExec(test.get(), classArgs) != 0 ? 1 : 0;
                break;
            } catch (const 测试中止& stop) {
                ++failed;
                functions = 之后的函数(*test->metaObject(), stop.函数);
                if (args.size() > 1 || functions.isEmpty())
                    break;
            }
        }
    }
    return failed == 0 ? 0 : 1;
}
