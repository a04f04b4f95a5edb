#pragma once
// Several Qt Test classes in one executable: each test file registers its classes with
// TARVO_TEST(Class); the shared main runs them in registration order and fails when any fails.

#include <QObject>

int tarvo_register_test(const char* name, QObject* (*make)());

#define TARVO_TEST(Class)                                                                   \
    [[maybe_unused]] static const int tarvo_registered_##Class =                            \
        tarvo_register_test(#Class, []() -> QObject* { return new Class; });
