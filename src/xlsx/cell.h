#pragma once
// One cell value of a worksheet as the import sees it, with its kind. Numbers keep the
// kind their text gave them: digits alone make an integer (kept as its digits, so that a
// long one shows exactly as written), a point or an exponent makes a double. Formula cells
// hold "=" and the formula text; date cells hold ISO text (2024-05-01, 2024-05-01 08:30:00,
// 08:30:00). An .xls formula cell holds its last result instead (式果).

#include <QHashFunctions>
#include <QString>

#include <cstddef>
#include <string_view>

enum class 格类 : unsigned char { 空, 文本, 整数, 小数, 真值, 日期, 错误, 公式 };

class 格 {
public:
    格() = default;
    static 格 文字(QString text);
    static 格 整数(QString digits); // [-]digits without leading zeros; zero has no sign
    static 格 小数(double x);
    static 格 真假(bool truth);
    static 格 日期(QString iso);
    static 格 错误(QString text);  // #DIV/0!, #N/A ...
    static 格 公式(QString text);  // with its leading "="

    // A cell's number text: digits alone give an integer, a point or an exponent a double.
    // Anything else throws 失败.
    static 格 读数字(std::string_view text);

    // A value that a formula computed, as an .xls file keeps it (it holds no formula text):
    // the same value, marked as such; equal to an unmarked one.
    static 格 式果(格 value);
    bool 是式果() const { return 式果_; }

    格类 类() const { return 类_; }
    bool 空的() const { return 类_ == 格类::空; }
    // Text, error and formula cells hold text: these are the keys that names are found in.
    bool 是文本() const;
    // What a field shows: integers as digits, doubles by the number rules (60.0, 0.15),
    // TRUE / FALSE, the text of the others, the empty text for an empty cell.
    QString 显示() const;
    // Integers and doubles: the value (an integer beyond 2^53 rounded to the nearest double).
    double 数值() const { return 数_; }

    // Equal only within one kind of value: texts as texts (error and formula cells are
    // texts), numbers as numbers (1 equals 1.0), truth values, dates; two empty cells are
    // equal; the text "1" is not the number 1.
    friend bool operator==(const 格& a, const 格& b);
    friend size_t qHash(const 格& c, size_t seed);

private:
    格(格类 kind, QString text, double number) : 类_(kind), 文_(std::move(text)), 数_(number) {}
    格类 类_ = 格类::空;
    bool 式果_ = false;
    QString 文_;
    double 数_ = 0.0;
};

// A column (from 0) as a spreadsheet program heads it: A to Z, then AA, AB ...
QString 列字母(size_t column);
