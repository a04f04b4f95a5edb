#pragma once
// The dose line: one fertiliser amount as the report shows it, per hectare, per mu, per
// metre of row and per planting hole.

#include <QString>
#include <QStringView>

#include <initializer_list>

enum class 形式 { 整数, 小数 };

// "name:{ha}㎏/公顷({mu}㎏/亩,{m}g/m,{hole}g/穴)" for d kg of product per hectare.
// Per mu: d / 15 rounded to a whole number u, then down to its ten, or up to the next ten
// when u ends in 6 to 9 (a 5 goes down); per hectare: 15 times the per-mu figure. Both print
// as integers in the integer form ("750") and as doubles in the double form (750.0). Per
// metre (25 000 m of row a hectare) and per hole (208 333 holes) are those of the per-hectare
// figure that the line states, rounded to two digits, and always print as doubles ("6.0"):
// a line of 0 per hectare is 0 throughout.
// The integer form of an amount that is not finite has no integer to print: it throws 失败.
QString 剂量行(const QString& name, double d, 形式 form);

// The dose line with the per-hectare figure that it prints, as a number: what an order of
// the product adds up.
struct 剂量 {
    QString 行;
    double 每公顷;
};
剂量 剂量之(const QString& name, double d, 形式 form);

// The line pattern with its five placeholders.
inline constexpr QStringView 剂量行格式 = u"{}:{}㎏/公顷({}㎏/亩,{}g/m,{}g/穴)";

// Fills the "{}" placeholders of a line pattern with the values in order, and "{0}" with
// the first value.
QString 填写(QStringView pattern, std::initializer_list<QStringView> values);
