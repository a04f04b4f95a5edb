#pragma once
// The recommendation on paper: what a printout or a PDF shows of the form and of the
// information area, as plain texts. print_render.h lays it out on A4 pages, for the
// window's printing and PDF export and for tarvo-batch's cards; this part decides every
// word of it. It belongs to the print library but uses Qt Core only (no font, no painter),
// so that what goes on paper is tested as the core is, without a display; the include
// check holds it to that.
//
// A page holds, top to bottom: the title, the date right-aligned, the location line, the
// coordinate line (only when one of the three was filled in), the field table (the soil
// values nine to a row as on screen, then area, target yield and the five fertilisers,
// each caption above its value), the information area's text line by line, and on every
// page the footer 页脚(n, m).

#include "fertiliser/recommendation.h"
#include "form/form_port.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct 打印单元 {
    QString 标题; // the field's caption
    QString 值;   // what the field holds, as it holds it
};

struct 打印稿 {
    QString 标题; // 青垄宝典
    QString 日期; // 日期：YYYY-MM-DD
    // "地块：" and the location fields 省 to 地块 that are filled in, joined by spaces.
    QString 地块;
    // "经度：…  纬度：…  海拔：…" with those of the three that differ from their start
    // values; empty when none does.
    QString 坐标;
    // Rows of cells: two rows of nine soil fields, then the seven fields of the yield frame.
    std::vector<std::vector<打印单元>> 表格;
    // The information area's text, one entry per line, indents kept; white-space lines at
    // its end are left out.
    QStringList 正文;
    // What the recommendation that the text shows recommended (none for a stage text, the
    // help, About, a message).
    std::optional<推荐结果> 推荐;
};

// Builds the document from the form and the information area's current text on `date`.
// `recommended` is what the recommendation in 信息 recommended, when 信息 is one.
打印稿 打印稿之(const 表单& form, const QString& 信息, QDate date, const 推荐结果* recommended = nullptr);

// "第 N 页，共 M 页".
QString 页脚(int page, int pages);

// The PDF's suggested file name: "<地块>-<YYYY-MM-DD>.pdf", or "青垄宝典-<date>.pdf" when the
// plot name is not filled in; characters that a file name may not hold become "_".
QString 建议文件名(const 表单& form, QDate date);

// A field counts as filled in when it holds more than white space and is not the
// missing-value marker "--".
bool 已填(const QString& value);
