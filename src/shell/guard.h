#pragma once
// The handler boundary: every menu command, button and size-change handler runs through
// 守护. An error that escapes the handler ends that handler only; one line
// "TARVO: <handler>: <what>" goes to stderr and the event loop goes on.

#include <QString>

#include <functional>

// Runs the handler; returns false when it ended with an error.
bool 守护(const QString& handler, const std::function<void()>& body) noexcept;
