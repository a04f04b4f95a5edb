#pragma once
// Internal to the table reader (its interface is reader.h): the rows of an .xls or CSV
// sheet handed to a 行回调 as the .xlsx reader hands them, each row once, in ascending
// order, with its cells from column A to the last one decoded; and the summary that the
// import reads, made from those rows.

#include "xlsx/formula.h"
#include "xlsx/reader.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace 表格内部 {

class 行集 {
public:
    行集(const 行回调& sink, 表格种类 kind) : 汇_(sink), 种_(kind) {}

    // A cell with a value at row and column (from 1); true when its value is wanted (放 it
    // then), false when the column lies beyond those that the sink reads. Rows must not go
    // back.
    bool 要(int row, int column)
    {
        if (row != 行_) {
            if (row < 行_ || row > 最大行)
                throw 坏表格(种_, row < 行_ ? "rows out of order" : "row off the sheet");
            交();
            行_ = row;
            读列数_ = 汇_.列数 ? std::min<size_t>(汇_.列数(row), 最大列) : static_cast<size_t>(最大列);
        }
        if (column < 1 || column > 最大列)
            throw 坏表格(种_, "column off the sheet");
        有值_ = true;
        行数 = row;
        列数 = std::max(列数, column);
        return static_cast<size_t>(column) <= 读列数_;
    }
    void 放(int column, 格 value)
    {
        if (格_.size() < static_cast<size_t>(column))
            格_.resize(static_cast<size_t>(column));
        格_[static_cast<size_t>(column - 1)] = std::move(value);
    }
    // The last row goes to the sink.
    表范围 完()
    {
        交();
        return {行数, 列数};
    }

    int 行数 = 0, 列数 = 0;

private:
    void 交()
    {
        if (有值_)
            汇_.行(行_, 格_);
        格_.clear();
        有值_ = false;
    }

    const 行回调& 汇_;
    表格种类 种_;
    int 行_ = 0;
    size_t 读列数_ = 0;
    bool 有值_ = false;
    std::vector<格> 格_;
};

// What the import reads of a sheet, from a read of its rows (read is given the sink and
// returns the range). Rows 1 and 2 are decoded whole; of the later rows only columns A and
// B, and none once the sheet is known to be wider than two columns.
template <class 读>
表摘要 摘要(读&& read)
{
    表摘要 out;
    bool 宽 = false;
    行回调 sink{{}, [&](int row, std::vector<格>& cells) {
                    宽 = 宽 || (row <= 2 && cells.size() > 2);
                    if (!宽 && row >= 2) {
                        if (!cells.empty() && !cells[0].空的())
                            out.首列.emplace_back(row, cells[0]);
                        if (cells.size() > 1 && !cells[1].空的())
                            out.次列.emplace_back(row, cells[1]);
                    }
                    if (row == 1)
                        out.首行 = std::move(cells);
                    else if (row == 2)
                        out.次行 = std::move(cells);
                }};
    sink.列数 = [&](int row) { return row <= 2 ? std::numeric_limits<size_t>::max() : 宽 ? 0 : 2; };
    const 表范围 range = read(sink);
    out.行数 = range.行数;
    out.列数 = range.列数;
    if (out.列数 > 2) {
        out.首列 = {};
        out.次列 = {};
    }
    out.首行.resize(static_cast<size_t>(out.列数));
    out.次行.resize(static_cast<size_t>(out.列数));
    return out;
}

} // namespace 表格内部
