#pragma once
// The reset: a clean form for a new plot. A preset location, the preset soil values of
// 养分 (the critical values of the soil nutrients), 1 hectare, a target yield of 4500
// and empty fertiliser choices; then the welcome text alone. Nothing is saved and the
// choice lists stay as they are.

#include "form/form_port.h"

#include <QStringList>

// The preset location, items 0 to 9: seven place names, then empty longitude, latitude
// and altitude.
QStringList 默认位置();

// The preset value of one field as it shows.
QString 预设值(参数 field);

void 恢复(表单& form);
