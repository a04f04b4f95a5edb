/*
 * Turns a sheet into tab-separated lines by reading it twice: the first pass gives the range, the
 * second the cells. Rows that the second pass does not report are filled in as empty lines, so
 * line n of the output is row n.
 */
#include "batch/cells.h"

QString 单元格文本(const 格& cell)
{
    QString text = cell.显示();
    if (!cell.是文本())
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\t':
            out += u"\\t";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\\':
            out += u"\\\\";
            break;
        default:
            out += c;
        }
    }
    return out;
}

表范围 列出单元格(const QString& path, const std::function<void(const QString& line)>& line, qint64 cap)
{
    // The range first, no cell decoded, so that every line has all its columns.
    const 表范围 range = 逐行读表(path, 行回调{{}, [](int, std::vector<格>&) {}, [](int) { return size_t{0}; }}, cap);
    int next = 1;
    const auto write = [&](int row, const std::vector<格>* cells) {
        QString text;
        for (int c = 0; c < range.列数; ++c) {
            if (c > 0)
                text += u'\t';
            // A row may hold fewer cells than the range has columns; the tabs are written
            // regardless.
            if (cells && static_cast<size_t>(c) < cells->size())
                text += 单元格文本((*cells)[static_cast<size_t>(c)]);
        }
        text += u'\n';
        line(text);
        next = row + 1;
    };
    逐行读表(path, 行回调{{}, [&](int row, std::vector<格>& cells) {
                           // With next at 3 and row 6 arriving, rows 3 to 5 go out empty first;
                           // write moves next on, which ends the loop.
                           while (next < row)
                               write(next, nullptr);
                           write(row, &cells);
                       }},
             cap);
    while (next <= range.行数)
        write(next, nullptr);
    return range;
}
