#pragma once
// Several Qt Test classes in one executable: each test file registers its classes with
// TARVO_TEST(Class); the shared main runs them in registration order and fails when any fails,
// or, given a class name as its first argument, that class alone with the arguments after it.
// CMake finds the classes by this macro, at the start of a line, and makes a CTest test of
// each (tests/CMakeLists.txt).
//
// The main is compiled once, into the test-support library (Qt Core and Qt Test only); the
// application it runs the classes in is the executable's: a QCoreApplication, or where the
// executable is built with TARVO_TEST_GUI a QGuiApplication (the tests that draw), with
// TARVO_TEST_WIDGETS a QApplication (the tests that drive widgets). Every test file includes
// this header, which names that application to the main before main starts.

#include <QCoreApplication>
#include <QObject>

#include <QByteArray>

#if defined(TARVO_TEST_WIDGETS)
#include <QApplication>
#elif defined(TARVO_TEST_GUI)
#include <QGuiApplication>
#endif

// Thrown by a test's helper that has failed the test (QTest::qFail, saying why) and cannot
// go on, e.g. a widget that is not there: it ends the test function where a QVERIFY in the
// helper would end only the helper. Qt Test (6.4) ends the whole class on an exception, its
// log whole; the shared main then runs the class's test functions after that one anew.
struct 测试中止 {
    QByteArray 函数; // the test function it ended
};
// Fails the current test with the message, at the file and line given, and ends the test
// function.
[[noreturn]] void 中止测试(const char* message, const char* file, int line);

int tarvo_register_test(const char* name, QObject* (*make)());

#define TARVO_TEST(Class)                                                                   \
    [[maybe_unused]] static const int tarvo_registered_##Class =                            \
        tarvo_register_test(#Class, []() -> QObject* { return new Class; });

// The application of the executable, made by the main once the environment is set.
using 测试应用工厂 = QCoreApplication* (*)(int& argc, char** argv);
int tarvo_set_test_application(测试应用工厂 make);

#if defined(TARVO_TEST_WIDGETS)
inline QCoreApplication* tarvo_make_test_application(int& argc, char** argv)
{
    return new QApplication(argc, argv);
}
#elif defined(TARVO_TEST_GUI)
inline QCoreApplication* tarvo_make_test_application(int& argc, char** argv)
{
    return new QGuiApplication(argc, argv);
}
#endif
#if defined(TARVO_TEST_WIDGETS) || defined(TARVO_TEST_GUI)
[[maybe_unused]] inline const int tarvo_test_application = tarvo_set_test_application(&tarvo_make_test_application);
#endif
