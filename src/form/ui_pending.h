#pragma once
// Temporary: the handlers the window binds, until their subsystems land.
#include "form/form_port.h"
#include <functional>
void 还原(表单&, const QString&);
void 备份(const 表单&, const QString&);
void 恢复(表单&);
void InputDataFile(表单&, const std::function<QString()>&);
void helptext(上下文&);
void about(表单&);
void 平衡施肥(上下文&);
void 耕地选择(上下文&);
void 花生良种(上下文&);
void 地膜覆盖(上下文&);
void 种植(上下文&);
void 水分管理(上下文&);
void 化学除草(上下文&);
void 生长调控(上下文&);
void 病虫防控(上下文&);
void 收获(上下文&);
void 干燥(上下文&);
void 检测(上下文&);
void 包装(上下文&);
void 存放(上下文&);
