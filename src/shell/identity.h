#pragma once
// The program's identity, fixed for the whole run.

#include <QString>

inline const QString app_name = QStringLiteral("青垄宝典");
inline const QString app_abbr = QStringLiteral("TARVO");
// Name of the data folder: the short name put into "{}_data".
inline const QString file_fold = app_abbr + QStringLiteral("_data");
