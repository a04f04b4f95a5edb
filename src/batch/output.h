#pragma once
// The output sheet of tarvo-batch, written with libxlsxwriter in its constant-memory mode:
// each row goes to disk as it is written, so memory stays flat however many plots there
// are. The workbook is written to a temporary file in the output's folder and renamed over
// the output only when it is complete; until then, and after any failure, the output is
// as it was before the run.

#include "form/parameters.h"
#include "shell/failure.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

// A failed write: the disk is full, the folder cannot be written, the rename failed.
struct 写出失败 : 失败 {
    explicit 写出失败(const QString& reason) : 失败(reason.toStdString()), 原因(reason) {}
    QString 原因;
};

class 建议表写者 {
public:
    // Creates the temporary workbook and writes row 1 (captions in bold, frozen).
    建议表写者(const QString& output, const QStringList& captions);
    ~建议表写者(); // without 完成: the temporary file is removed, the output untouched
    建议表写者(const 建议表写者&) = delete;
    建议表写者& operator=(const 建议表写者&) = delete;

    // The next row: the 35 field texts and the report, in one wrapped cell.
    void 写行(const std::array<QString, 参数个数>& fields, const QString& report);
    // Fits the column widths and closes the workbook: the temporary file is whole, the
    // output still untouched. Rows can no longer be written.
    void 封存();
    // 封存 if not yet done, then renames the workbook over the output.
    void 完成();

    struct 内部;

private:
    std::unique_ptr<内部> 内_;
};

// The width of a text in spreadsheet columns: a CJK or full-width character counts two.
int 显示宽度(QStringView text);
