#pragma once
// Several Qt Test classes in one executable: each test file registers its classes with
// TARVO_TEST(Class); the shared main runs them in registration order and fails when any fails,
// or, given a class name as its first argument, that class alone with the arguments after it.
// CMake finds the classes by this macro, at the start of a line, and makes a CTest test of
// each (tests/CMakeLists.txt).

#include <QObject>

int tarvo_register_test(const char* name, QObject* (*make)());

#define TARVO_TEST(Class)                                                                   \
    [[maybe_unused]] static const int tarvo_registered_##Class =                            \
        tarvo_register_test(#Class, []() -> QObject* { return new Class; });
