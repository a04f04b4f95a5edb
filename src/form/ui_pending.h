#pragma once
// Temporary: the handlers the window binds, until their subsystems land.
#include "form/form_port.h"
#include <functional>
void InputDataFile(表单&, const std::function<QString()>&);
