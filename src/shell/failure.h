#pragma once
// "Ends with a failure": an operation that cannot go on throws 失败. The handler guard
// ends the handler on it; a guarded block of the fertiliser run turns it into its
// no-value line.

#include <stdexcept>
#include <string>

struct 失败 : std::runtime_error {
    explicit 失败(const std::string& what) : std::runtime_error(what) {}
};
