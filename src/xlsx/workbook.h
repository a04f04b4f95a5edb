#pragma once
// Internal to the .xlsx reader (its interface is reader.h, which says how the active sheet
// is found): the parts of a workbook around its sheets. The package's and the workbook's
// relationships, the workbook part, the number format of each cell style, the shared
// strings.

#include "xlsx/dates.h"
#include "xlsx/package.h"

#include <QString>

#include <cstddef>
#include <vector>

namespace xlsx内部 {

struct 工作簿 {
    QString 表部件;
    bool 日期1904 = false;
    QString 样式部件, 共享串部件;
};

// The parts around one sheet: the active one (sheet < 0), or the one at that place in
// <sheets>, from 0.
工作簿 读工作簿(包& p, int sheet = -1);

// The number format kind of each cell style (index of <cellXfs>).
class 样式表 {
public:
    样式表() = default;
    样式表(包& p, const QString& part);
    // A style index outside the table reads as the default style.
    日期格式 之(int style) const
    {
        return style >= 0 && static_cast<size_t>(style) < 种_.size() ? 种_[static_cast<size_t>(style)] : 日期格式::否;
    }

private:
    std::vector<日期格式> 种_;
};

// The shared strings at the given sorted, distinct indices; the table is read only as far
// as the last of them.
std::vector<QString> 读共享串(包& p, const QString& part, const std::vector<long long>& wanted);

// The whole shared-strings table (none when the workbook has no such part).
std::vector<QString> 读全部共享串(包& p, const QString& part);

// "_x000D_" and the like stand for one character in a string of the workbook.
QString 去转义(const QString& s);

} // namespace xlsx内部
