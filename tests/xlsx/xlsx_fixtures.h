#pragma once
// Workbooks made for the tests: through libxlsxwriter (a real writer, shared strings or,
// in its constant-memory mode, inline strings; run as the program xlsx_fixture_writer),
// or part by part as XML in a zip, for the cases a writer does not produce.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A sheet as rows of cells: "" no cell, "#60" the number 60 (the number text after '#'),
// "=A1*2" a formula, "!TRUE" / "!FALSE" a truth value, "@2024-05-01 08:30" a date and
// time with the format yyyy-mm-dd hh:mm, anything else a text.
using 行列 = QList<QStringList>;
// Writes the sheet as the only worksheet of a workbook at path; returns path. Texts hold
// no tab or line feed.
QString 写簿(const QString& path, const 行列& rows, bool inlineStrings = false);

// The sheet as CSV text (UTF-8, CR LF between rows): "#60" as 60, the rest as it stands,
// a cell that holds the separator, a quote or a line break in quotes.
QByteArray CSV文本(const 行列& rows, char separator = ',');

struct 包部件 {
    QString 名;
    QByteArray 内容;
};
using 部件表 = QList<包部件>;

// The parts of a minimal workbook: content types, package and workbook relationships, the
// workbook and xl/worksheets/sheet1.xml = a worksheet around sheetData (the <row>s).
// sharedItems (the <si>s) adds xl/sharedStrings.xml, styles adds xl/styles.xml as given.
部件表 标准部件(const QByteArray& sheetData, const QByteArray& sharedItems = {}, const QByteArray& styles = {});
QByteArray 工作表(const QByteArray& sheetData);
// Replaces the part of that name, or adds it.
void 设部件(部件表& parts, const QString& name, const QByteArray& content);
void 删部件(部件表& parts, const QString& name);
// Pieces for hand-made parts. (Test files keep namespace URIs out of raw strings: moc
// takes the "//" in them for a comment.)
extern const QByteArray 主命名空间, 严格命名空间, 关系命名空间, 严格关系命名空间;
QByteArray 工作簿(const QByteArray& inner); // <workbook> around inner
QByteArray 关系(const QByteArray& items);   // <Relationships> around the items
QByteArray 关系项(const char* id, const char* type, const char* target);
// A styles part whose cellXfs are: 0 General, 1 built-in date 14, 2 custom date 164
// (yyyy/m/d), 3 built-in time 20, 4 custom number 165 (0.00), 5 Chinese date 31.
extern const QByteArray 测试样式;
// Writes the parts as a zip at path (deflated); returns path.
QString 写包(const QString& path, const 部件表& parts);
