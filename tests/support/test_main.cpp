#include "support/test_main.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#if defined(TARVO_TEST_WIDGETS)
#include <QApplication>
#elif defined(TARVO_TEST_GUI)
#include <QGuiApplication>
#endif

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
} // namespace

int tarvo_register_test(const char* name, QObject* (*make)())
{
    registry().push_back({name, make});
    return static_cast<int>(registry().size());
}

int main(int argc, char** argv)
{
    // The program's rules never depend on the locale; pin it so that a test cannot either.
    qputenv("LC_ALL", "C.UTF-8");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#if defined(TARVO_TEST_WIDGETS)
    QApplication app(argc, argv);
#elif defined(TARVO_TEST_GUI)
    QGuiApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    QLocale::setDefault(QLocale::c());
    // "test_x Class [Qt Test arguments]" runs that class alone (CTest runs each class so);
    // without a class name first, every class runs with all the arguments.
    QStringList args = app.arguments();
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
        std::unique_ptr<QObject> test(e.make());
        QStringList classArgs = args;
        if (!logPrefix.isEmpty())
            classArgs << QStringLiteral("-o")
                      << QStringLiteral("%1%2-%3.txt,txt").arg(logPrefix).arg(++n, 2, 10, QLatin1Char('0')).arg(QLatin1StringView(e.name));
        failed += QTest::qExec(test.get(), classArgs) != 0 ? 1 : 0;
    }
    return failed == 0 ? 0 : 1;
}
