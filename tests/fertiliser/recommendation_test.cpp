/*
 * Runs the whole recommendation on an in-memory form and checks what a press leaves behind: the
 * report text, the choices, the number of saves, the focus, and the amounts and nutrient balance
 * handed out as numbers. A test row gives only the fields that differ from the start values; the
 * fixture applies them, runs and splits the report into items. With the compound fertiliser one
 * item covers N, P and K, which makes 12 items, and with separate products there are 14, so item
 * numbers depend on the choices. A normal run saves four times, and the save counts below show how
 * far a run came. Expected texts are compared character by character.
 */
#include "run_fixture.h"
#include "shell/failure.h"
#include "support/test_main.h"

#include "fertiliser/dose.h"
#include "form/numbers.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
using 行检查 = QMap<int, QString>; // report item (from 1) -> its text

const QString 复合肥 = u"硫酸钾复合肥"_s;
const QString 钙镁磷肥 = u"优等品钙镁磷肥"_s;
const QString 尿素 = u"尿素"_s;
const QString 重钙 = u"重过磷酸钙"_s;
const QString 普钙 = u"普通过磷酸钙"_s;
const QString 硫酸钾 = u"硫酸钾"_s;
const QString 石灰 = u"石灰"_s;
const QString 石膏 = u"石膏"_s;
const QString 硝酸钙 = u"硝酸钙"_s;
// The marker has two uses in these tests: as a choice it means that no product is applied, as a
// soil value it stands for one that does not read.
const QString 无 = u"--"_s;

设定 选(const QString& n, const QString& p, const QString& k, const QString& ca)
{
    return {{参数::氮肥, n}, {参数::磷肥, p}, {参数::钾肥, k}, {参数::钙肥, ca}};
}
// Appends without merging, so a field can occur twice. The rows of SecondRunTest put their
// switched choices after the original ones and count on the later entry winning.
设定 operator+(设定 a, const 设定& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The start-value items 1 to 3: organic matter, the compound for N, P and K, calcium.
QStringList 起始大量元素行()
{
    return {
        u"有机肥:3000㎏"_s,
        u"硫酸钾复合肥:750㎏/公顷(50㎏/亩,30.0g/m,3.6g/穴)"_s,
        u"钙肥：土壤可以为花生供应足够的钙营养，不需要施用钙肥。"_s,
    };
}

// The start-value items 4 to 12: every element is at its critical value, so deficient.
QStringList 起始元素行()
{
    // The colon is ASCII in some lines and full-width in others. Both forms are part of the
    // expected text, so evening them out would break the comparisons.
    return {
        u"硼酸或硼砂:7.5㎏/公顷(0.5㎏/亩)"_s,
        u"钼酸铵:300g/公顷(20g/亩)"_s,
        u"硫酸亚铁:从花生初花期始，一般用0.2%的浓度进行叶面喷施，连续喷洒两次。"_s,
        u"硫酸锌：15㎏/公顷(1㎏/亩)"_s,
        u"硫酸铜：7.5㎏/公顷(0.5㎏/亩)"_s,
        u"硫酸锰：30㎏/公顷(2㎏/亩)"_s,
        u"钴肥：叶面喷施适量钴肥。"_s,
        u"硫酸镁:150g/公顷(10g/亩)"_s,
        u"硫肥：其他肥料含有硫元素，不需要增施硫肥。"_s,
    };
}

// The items 4 to 11 when the soil holds enough of each of these elements.
QStringList 元素充足行()
{
    // Holds seven lines only: magnesium and sulphur follow in each test row, because the magnesium
    // line depends on whether the soil or the calcium fertiliser supplies it.
    return {
        u"硼肥：土壤硼营养充足，不需要增施硼肥。"_s,
        u"钼肥：土壤钼营养充足，不需要增施钼肥。"_s,
        u"铁肥：土壤铁营养充足，不需要增施铁肥。"_s,
        u"锌肥：土壤锌营养充足，不需要增施锌肥。"_s,
        u"铜肥：土壤铜营养充足，不需要增施铜肥。"_s,
        u"锰肥：土壤锰营养充足，不需要增施锰肥。"_s,
        u"钴肥：土壤钴营养充足，不需要增施钴肥。"_s,
    };
}

// The fertilising technique that ends every report, line by line.
const QStringList 施肥技术行{
    u"建议采用集中施肥技术，在播种时条施在花生播种沟，分层或同层施用，具体施肥方法如下："_s,
    u"1、在不缺氯情况下，花生不建议使用含氯肥料；"_s,
    u"2、硫酸钾复合肥、钙镁磷肥、过磷酸钙和微量元素肥料等不烧种的肥料，在播种时，集中均匀条施在播种沟内，肥料与种子处于同一平面；"_s,
    u"3、施用尿素等烧种的肥料，在播种时采取在播种沟内分层施用，烧种肥料深施，盖3㎝厚土后再播种；"_s,
    u"4、推荐的化肥在播种时一次性施用；"_s,
    u"5、微量元素肥料可以用合适的浓度进行叶面喷施，也可与其他肥料拌匀作种肥；"_s,
    u"6、缺钙土壤施用石灰，可在开花下针期撒施在植株基部表土。"_s,
};

// A layer of 20 cm at 1.3 g/cm³ weighs 2.6 × 10^6 kg per hectare, the 2.6 in the balance rows.
// Holds no product choices, so a row adds them with 选.
const 设定 酸性土 {
    {参数::速效氮, u"40"_s},  {参数::速效磷, u"8"_s},   {参数::速效钾, u"40"_s},  {参数::速效钙, u"1.0"_s},
    {参数::速效镁, u"50"_s},  {参数::速效硫, u"30"_s},  {参数::速效硼, u"0.3"_s}, {参数::速效钼, u"0.1"_s},
    {参数::速效铁, u"8"_s},   {参数::速效锌, u"0.4"_s}, {参数::速效铜, u"0.8"_s}, {参数::速效钴, u"0.3"_s},
    {参数::速效锰, u"8"_s},   {参数::有机质, u"15"_s},  {参数::pH, u"5.5"_s},     {参数::容重, u"1.3"_s},
    {参数::耕层厚度, u"20"_s}, {参数::目标产量, u"6000"_s},
};
const 设定 钙肥供磷 {
    {参数::速效氮, u"50"_s},  {参数::速效磷, u"12"_s},  {参数::速效钾, u"60"_s},  {参数::速效钙, u"2.0"_s},
    {参数::速效镁, u"60"_s},  {参数::速效硫, u"50"_s},  {参数::速效硼, u"0.6"_s}, {参数::速效钼, u"0.2"_s},
    {参数::速效铁, u"12"_s},  {参数::速效锌, u"0.8"_s}, {参数::速效铜, u"1.2"_s}, {参数::速效钴, u"0.6"_s},
    {参数::速效锰, u"12"_s},  {参数::有机质, u"25"_s},  {参数::pH, u"5.0"_s},     {参数::容重, u"1.2"_s},
    {参数::耕层厚度, u"20"_s}, {参数::目标产量, u"5250"_s},
};
const 设定 元素充足 {
    {参数::速效镁, u"100"_s}, {参数::速效硫, u"50"_s},  {参数::速效硼, u"0.6"_s}, {参数::速效钼, u"0.2"_s},
    {参数::速效铁, u"12"_s},  {参数::速效锌, u"0.8"_s}, {参数::速效铜, u"1.2"_s}, {参数::速效锰, u"12"_s},
    {参数::速效钴, u"0.6"_s},
};
// Mixes the ways in which a value fails to read: the marker, an empty field, a decimal comma, a
// letter and a number with its unit. Each must lead to the line for a missing value, not to a
// value of 0, which would count as deficient.
const 设定 元素不可读 {
    {参数::速效镁, 无}, {参数::速效硫, QString()}, {参数::速效硼, u"0,5"_s}, {参数::速效钼, u"x"_s},
    {参数::速效铁, 无}, {参数::速效锌, 无},        {参数::速效铜, 无},      {参数::速效锰, u"10kg"_s},
    {参数::速效钴, 无},
};
} // namespace

// Compares complete reports item by item and ties the printed amounts to those handed out as
// numbers. Also pins the exact layout and the two steps that can be called on their own, the
// technique text and the nutrient demand, each of which saves once.
class ReportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void report_data()
    {
        QTest::addColumn<设定>("fields");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("choices"); // N, P, K, Ca afterwards

        // The gap in N is 247.5 − 60 × 2.8 × 0.55 = 155.1, of which the rhizobia cover 0.6 and
        // leave 62.04. At 15 % N and a use rate of 0.5 that is 827.2 kg of compound, 55 ㎏/亩, which
        // goes down to 50 and prints as 750. Since the soil meets the calcium, the Ca choice ends
        // as the marker and the P choice as 重过磷酸钙.
        QTest::newRow("start values")
            << 设定{}
            << 起始大量元素行() + 起始元素行()
            << QStringList{复合肥, 重钙, 复合肥, 无};
        // Lime by the numbers: 180 demanded less 32.8 from the soil leaves 147.2; divided by 0.9 ×
        // 0.2 that is 817.74 kg, or 54.5 ㎏/亩. It rounds to 55, then down to 50, and prints as
        // 750.0. Calcium amounts are printed with a decimal, those of N, P and K without.
        QTest::newRow("acid soil with deficiencies")
            << 酸性土 + 选(尿素, 重钙, 硫酸钾, 石灰)
            << QStringList{
                   u"有机肥:2000㎏"_s,
                   u"尿素:450㎏/公顷(30㎏/亩,18.0g/m,2.16g/穴)"_s,
                   u"重过磷酸钙:150㎏/公顷(10㎏/亩,6.0g/m,0.72g/穴)"_s,
                   u"硫酸钾:450㎏/公顷(30㎏/亩,18.0g/m,2.16g/穴)"_s,
                   u"石灰:750.0㎏/公顷(50.0㎏/亩,30.0g/m,3.6g/穴)"_s,
               } + 起始元素行()
            << QStringList{尿素, 重钙, 硫酸钾, 石灰};
        // The P item names the calcium fertiliser as the source and the P choice is set to the
        // marker, so the same product is not applied twice. Magnesium is deficient in this soil,
        // yet its item gives no dose because the fertiliser brings enough.
        QTest::newRow("calcium fertiliser covers P, Mg from it")
            << 钙肥供磷 + 选(尿素, 钙镁磷肥, 硫酸钾, 钙镁磷肥)
            << QStringList{
                   u"有机肥:1000㎏"_s,
                   u"尿素:450㎏/公顷(30㎏/亩,18.0g/m,2.16g/穴)"_s,
                   u"磷肥：施用的优等品钙镁磷肥能为花生提供足够的磷营养，不需要施用其他磷肥。"_s,
                   u"硫酸钾:300㎏/公顷(20㎏/亩,12.0g/m,1.44g/穴)"_s,
                   u"优等品钙镁磷肥:1050.0㎏/公顷(70.0㎏/亩,42.0g/m,5.04g/穴)"_s,
               } + 元素充足行() + QStringList{
                   u"镁肥：施用的优等品钙镁磷肥含有129.0㎏氧化镁，不需要施用其他镁肥。"_s,
                   u"硫肥：其他肥料含有硫元素，不需要增施硫肥。"_s,
               }
            << QStringList{尿素, 无, 硫酸钾, 钙镁磷肥};
        QTest::newRow("all elements sufficient")
            << 元素充足
            << 起始大量元素行() + 元素充足行() + QStringList{
                   u"镁肥：土壤镁营养充足，不需要增施镁肥。"_s,
                   u"硫肥：其他肥料含有硫元素，不需要增施硫肥。"_s,
               }
            << QStringList{复合肥, 重钙, 复合肥, 无};
        QTest::newRow("all element fields unreadable")
            << 元素不可读
            << 起始大量元素行() + QStringList{
                   u"硼肥：无土壤速效硼检测值，请根据其他方法决定施用量。"_s,
                   u"钼肥：无土壤速效钼检测值，请根据其他方法决定施用量。"_s,
                   u"铁肥：无土壤速效铁检测值，请根据其他方法决定施用量。"_s,
                   u"锌肥：无土壤速效锌检测值，请根据其他方法决定施用量。"_s,
                   u"铜肥：无土壤速效铜检测值，请根据其他方法决定施用量。"_s,
                   u"锰肥：无土壤速效锰检测值，请根据其他方法决定施用量。"_s,
                   u"钴肥：无土壤速效钴检测值，请根据其他方法决定施用量。"_s,
                   u"镁肥：无土壤速效镁检测值，请根据其他方法决定施用量。"_s,
                   u"硫肥：无土壤速效硫检测值，请根据其他方法决定施用量。"_s,
               }
            << QStringList{复合肥, 重钙, 复合肥, 无};
        // The compound in the K field alone is enough for the one compound item: no separate lines
        // for urea or 重过磷酸钙 appear, though both stay chosen. The 773.0 kg of the name are about
        // 51.5 ㎏/亩, which the 10 ㎏/亩 step brings to 50, hence 750.
        QTest::newRow("compound only for K: 773.0")
            << 选(尿素, 重钙, 复合肥, 钙镁磷肥)
            << QStringList{
                   u"有机肥:3000㎏"_s,
                   u"硫酸钾复合肥:750㎏/公顷(50㎏/亩,30.0g/m,3.6g/穴)"_s,
                   u"钙肥：土壤可以为花生供应足够的钙营养，不需要施用钙肥。"_s,
               } + 起始元素行()
            << QStringList{尿素, 重钙, 复合肥, 无};
        // One missing value of the three withholds the compound dose altogether. The item stays in
        // its place with a message, so the calcium and the elements keep their numbers, and the
        // choices end as with the start values.
        QTest::newRow("compound, soil N unreadable")
            << 设定{{参数::速效氮, 无}}
            << QStringList{
                   u"有机肥:3000㎏"_s,
                   u"缺失N、P、K三种大量元素的土壤速效养分检测值，请按其他办法确定复合肥施用量。"_s,
                   u"钙肥：土壤可以为花生供应足够的钙营养，不需要施用钙肥。"_s,
               } + 起始元素行()
            << QStringList{复合肥, 重钙, 复合肥, 无};
        // Without a soil P value the calcium is worked out all the same (the soil meets it).
        QTest::newRow("compound, soil P unreadable")
            << 设定{{参数::速效磷, u"12.5kg"_s}}
            << QStringList{
                   u"有机肥:3000㎏"_s,
                   u"缺失N、P、K三种大量元素的土壤速效养分检测值，请按其他办法确定复合肥施用量。"_s,
                   u"钙肥：土壤可以为花生供应足够的钙营养，不需要施用钙肥。"_s,
               } + 起始元素行()
            << QStringList{复合肥, 重钙, 复合肥, 无};
    }
    void report()
    {
        QFETCH(设定, fields);
        QFETCH(QStringList, items);
        QFETCH(QStringList, choices);
        推荐运行 run(fields);
        run.运行();
        QCOMPARE(run.项(), items);
        QCOMPARE(run.选择(), choices);
        QCOMPARE(run.保存次数, 4);
        for (const auto& piece : run.参数表单.片段())
            QCOMPARE(piece.second, 标签::tag1);

        // The amounts handed out are those the lines print, in their order: every item with a
        // per-hectare figure, and no other.
        QVERIFY(run.结果.有报告);
        // Accepts both colons and both units. The organic matter item reads "有机肥:3000㎏" without
        // "/公顷" and therefore does not match: it is no amount per hectare and must not be handed
        // out.
        static const QRegularExpression perHectare(u"^([^:：]+)[:：]([0-9.]+)(㎏|g)/公顷"_s);
        QStringList printed, handed;
        // Both sides are turned into name, number and unit, with the number printed anew: "750"
        // and "750.0" both read as 750 and compare equal, whichever form the line uses. Joining
        // them in order also catches a swapped or a missing product.
        for (const QString& item : items)
            if (const auto m = perHectare.match(item); m.hasMatch())
                printed << m.captured(1) + u' ' + 显示小数(*读数(m.captured(2))) + u' ' + m.captured(3);
        for (const 肥料用量& a : run.结果.用量)
            handed << a.肥料 + u' ' + 显示小数(a.每公顷) + u' ' + (a.单位 == 用量单位::千克 ? u"㎏"_s : u"g"_s);
        QCOMPARE(handed, printed);
    }

    // Builds the text area's content from its parts, so that a changed indent or line break shows
    // up even where the split into items would not notice it. The text ends in eight spaces with
    // no line break after them.
    void layout_is_exact()
    {
        推荐运行 run;
        run.运行();
        QString expected = u"\n    建议按下列肥料种类和用量施用：\n"_s;
        for (const QString& item : 起始大量元素行() + 起始元素行())
            expected += u"            "_s + item + u"\n"_s;
        expected += u"\n\n"_s;
        for (const QString& line : 施肥技术行)
            expected += line + u"\n"_s;
        expected += u"        "_s;
        QCOMPARE(run.参数表单.信息(), expected);
    }

    // The first run leaves changed choices and the narrowed pH lists behind, and the second starts
    // from those. The report must still be the same, replaced and not appended to. The fixture
    // goes on counting, hence 4 + 4 saves.
    void second_run_gives_the_same_report()
    {
        推荐运行 run;
        run.运行();
        const QString first = run.参数表单.信息();
        run.运行();
        QCOMPARE(run.参数表单.信息(), first);
        QCOMPARE(run.选择(), (QStringList {复合肥, 重钙, 复合肥, 无}));
        QCOMPARE(run.保存次数, 8);
    }

    void technique_text_saves()
    {
        推荐运行 run;
        // Called without a run, so the one save counted is the step's own; within a full run it is
        // the third.
        const QString text = 施肥技术(run.文);
        QCOMPARE(run.保存次数, 1);
        QVERIFY(text.startsWith(u"\n"_s + 施肥技术行.first() + u"\n"_s));
        QVERIFY(text.endsWith(施肥技术行.last() + u"\n        "_s));
    }

    void demands_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QList<double>>("demands");
        // The four demands are 5.5 %, 1 %, 3 % and 3 % of the target yield, for N, P, K and Ca:
        // 4500 gives 247.5, 45, 135 and 135. Results are rounded to two decimals, which only the
        // last row reaches.
        QTest::newRow("4500") << u"4500"_s << QList<double> {247.5, 45.0, 135.0, 135.0};
        QTest::newRow("6000") << u"6000"_s << QList<double> {330.0, 60.0, 180.0, 180.0};
        QTest::newRow("5250") << u"5250"_s << QList<double> {288.75, 52.5, 157.5, 157.5};
        // 2.675, 14.7125 and 8.025 are stored just below the tie: they round down.
        QTest::newRow("ties on paper") << u"267.5"_s << QList<double> {14.71, 2.67, 8.02, 8.02};
    }
    void demands()
    {
        QFETCH(QString, target);
        QFETCH(QList<double>, demands);
        推荐运行 run({{参数::目标产量, target}});
        const auto got = 养分需要量(run.文);
        QCOMPARE(QList<double>(got.begin(), got.end()), demands);
        QCOMPARE(run.保存次数, 1);
        // Working out the demand also makes the pH choice: the start pH is acid, whose P list has
        // four entries; from pH 7 there would be three.
        QCOMPARE(run.参数表单.选项(参数::磷肥).size(), 4); // the pH lists are in place
    }
};

// Checks single report items against chosen soil values, with separate products throughout. The
// items are 1 organic matter, 2 to 4 N, P and K, 5 calcium, 6 to 12 the trace elements, 13
// magnesium and 14 sulphur. A row names only the items it is about, but the choices after the run
// are checked in full.
class LinesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lines_data()
    {
        QTest::addColumn<设定>("fields");
        QTest::addColumn<行检查>("lines");
        QTest::addColumn<QStringList>("choices"); // N, P, K, Ca afterwards
        const 设定 分开 = 选(尿素, 重钙, 硫酸钾, 石灰);

        // The compound chosen for P alone does not make a compound report: N and K decide that
        // here, and the P item falls back to 重过磷酸钙.
        QTest::newRow("start values, P line with 重过磷酸钙")
            << 选(尿素, 复合肥, 硫酸钾, 钙镁磷肥)
            << 行检查{{3, u"重过磷酸钙:150㎏/公顷(10㎏/亩,6.0g/m,0.72g/穴)"_s}}
            << QStringList{尿素, 重钙, 硫酸钾, 无};
        // The soil gives 2.0 × 200.4 / 0.7147 × 2.8 × 0.045 = 70.7 of the 135 Ca demanded. The
        // missing 64.3 divided by 0.26 × 0.2 is 1237 kg, or 82.5 ㎏/亩, which the step brings to 80
        // and so to 1200.0.
        QTest::newRow("硝酸钙 gives a Ca line")
            << 设定{{参数::pH, u"7.5"_s}, {参数::速效钙, u"2.0"_s}} + 选(尿素, 普钙, 硫酸钾, 硝酸钙)
            << 行检查{{5, u"硝酸钙:1200.0㎏/公顷(80.0㎏/亩,48.0g/m,5.76g/穴)"_s}}
            << QStringList{尿素, 普钙, 硫酸钾, 硝酸钙};
        // Soil P gives 40 × 2.8 × 0.55 = 61.6 against a demand of 45, so a calcium fertiliser with
        // phosphate would add P that is not needed. The run replaces the choice by a product
        // without it: 石灰 in acid soil, 石膏 in the next row from pH 7.
        QTest::newRow("soil P above demand, acid: 石灰")
            << 设定{{参数::速效磷, u"40"_s}, {参数::速效钙, u"2.0"_s}} + 选(尿素, 重钙, 硫酸钾, 钙镁磷肥)
            << 行检查{
                   {3, u"磷肥：土壤能为花生提供足够的磷营养，不需要施用磷肥。"_s},
                   {5, u"石灰:300.0㎏/公顷(20.0㎏/亩,12.0g/m,1.44g/穴)"_s},
               }
            << QStringList{尿素, 无, 硫酸钾, 石灰};
        QTest::newRow("soil P above demand, pH 7.5: 石膏")
            << 设定{{参数::速效磷, u"40"_s}, {参数::速效钙, u"2.0"_s}, {参数::pH, u"7.5"_s}} + 选(尿素, 重钙, 硫酸钾, 普钙)
            << 行检查{
                   {3, u"磷肥：土壤能为花生提供足够的磷营养，不需要施用磷肥。"_s},
                   {5, u"石膏:1050.0㎏/公顷(70.0㎏/亩,42.0g/m,5.04g/穴)"_s},
               }
            << QStringList{尿素, 无, 硫酸钾, 石膏};
        // 8 × 2.8 × 0.55 is exactly the demand 12.32 for a target of 1232; no Ca P (F = 0).
        QTest::newRow("P demand equal to the soil supply")
            << 设定{{参数::速效磷, u"8"_s}, {参数::目标产量, u"1232"_s}} + 分开
            << 行检查{{3, u"磷肥：土壤能为花生提供足够的磷营养，不需要施用磷肥。"_s}}
            << QStringList{无, 无, 硫酸钾, 无};
        // Soil N gives 200 × 2.8 × 0.55 = 308 against 247.5. The N choice is cleared to the
        // marker, and cleared_n_choice_stays_cleared relies on that.
        QTest::newRow("soil N 200")
            << 设定{{参数::速效氮, u"200"_s}} + 分开
            << 行检查{{2, u"土壤能提供充足的氮营养，不需要增施氮肥。"_s}}
            << QStringList{无, 重钙, 硫酸钾, 无};
        // A missing soil P makes the P line and nothing else: the calcium is worked out.
        QTest::newRow("soil P unreadable, Ca met by the soil")
            << 设定{{参数::速效磷, 无}} + 分开
            << 行检查{
                   {3, u"重过磷酸钙:没有土壤速效磷检测值，请根据其他办法施用适量重过磷酸钙。"_s},
                   {5, u"钙肥：土壤可以为花生供应足够的钙营养，不需要施用钙肥。"_s},
               }
            << QStringList{尿素, 重钙, 硫酸钾, 无};
        QTest::newRow("soil P empty, Ca needed")
            << 设定{{参数::速效磷, QString()}, {参数::速效钙, u"2.0"_s}} + 分开
            << 行检查{
                   {3, u"重过磷酸钙:没有土壤速效磷检测值，请根据其他办法施用适量重过磷酸钙。"_s},
                   {5, u"石灰:300.0㎏/公顷(20.0㎏/亩,12.0g/m,1.44g/穴)"_s},
               }
            << QStringList{尿素, 重钙, 硫酸钾, 石灰};
        // No soil P value, no check for a phosphate-free calcium fertiliser: the choice stays.
        QTest::newRow("soil P empty, Ca needed, calcium-magnesium phosphate")
            << 设定{{参数::速效磷, QString()}, {参数::速效钙, u"2.0"_s}} + 选(尿素, 重钙, 硫酸钾, 钙镁磷肥)
            << 行检查{
                   {3, u"重过磷酸钙:没有土壤速效磷检测值，请根据其他办法施用适量重过磷酸钙。"_s},
                   {5, u"优等品钙镁磷肥:750.0㎏/公顷(50.0㎏/亩,30.0g/m,3.6g/穴)"_s},
               }
            << QStringList{尿素, 重钙, 硫酸钾, 钙镁磷肥};
        QTest::newRow("soil Ca unreadable")
            << 设定{{参数::速效钙, QString()}} + 分开
            << 行检查{
                   {3, u"重过磷酸钙:没有土壤速效磷检测值，请根据其他办法施用适量重过磷酸钙。"_s},
                   {5, u"石灰:没有交换性钙检测值，请根据花生空果情况或其他办法施用适量石灰。"_s},
               }
            << QStringList{尿素, 重钙, 硫酸钾, 无};
        // A soil value that reads with no product to give it: the line asks for a choice.
        QTest::newRow("empty choices after a reset")
            << 选({}, {}, {}, {})
            << 行检查{
                   {2, u"氮肥：请选择氮肥品种。"_s},
                   {4, u"钾肥：请选择钾肥品种。"_s},
               }
            << QStringList{QString(), 重钙, QString(), 无};
        // 石灰 is a known product but has no row in the N table. The run asks for a choice instead
        // of failing, and leaves the entry in the field for the user to see.
        QTest::newRow("N choice without a row in 氮肥")
            << 选(石灰, 重钙, 硫酸钾, 石灰)
            << 行检查{{2, u"氮肥：请选择氮肥品种。"_s}}
            << QStringList{石灰, 重钙, 硫酸钾, 无};
        // The leading space makes this a name without a row: product names are not trimmed, unlike
        // the numbers, where " 0.15 " reads.
        QTest::newRow("K choice typed")
            << 选(尿素, 重钙, u" 硫酸钾"_s, 石灰)
            << 行检查{{4, u"钾肥：请选择钾肥品种。"_s}}
            << QStringList{尿素, 重钙, u" 硫酸钾"_s, 无};
        // Without a soil value the line says that, whatever the choice.
        QTest::newRow("empty N and K choices, soil N and K unreadable")
            << 设定{{参数::速效氮, 无}, {参数::速效钾, QString()}} + 选({}, {}, {}, {})
            << 行检查{
                   {2, u":没有土壤碱解氮测定值，请按常规办法确定施肥量。"_s},
                   {4, u":没有土壤速效钾检测值，请根据其他办法施用适量。"_s},
               }
            << QStringList{QString(), 重钙, QString(), 无};
        // Soil K gives 100 × 2.8 × 0.55 = 154 against 135. Unlike N and P, the K choice keeps its
        // product when the soil meets the demand.
        QTest::newRow("soil K 100")
            << 设定{{参数::速效钾, u"100"_s}} + 分开
            << 行检查{{4, u"钾肥：土壤能为花生提供足够的钾营养，不需要施用钾肥。"_s}}
            << QStringList{尿素, 重钙, 硫酸钾, 无};
        // Organic matter: 3000 kg up to 10, 2000 up to 20, 1000 up to 30, none above.
        QTest::newRow("organic matter 10")
            << 设定{{参数::有机质, u"10"_s}} + 分开
            << 行检查{{1, u"有机肥:3000㎏"_s}}
            << QStringList{尿素, 重钙, 硫酸钾, 无};
        QTest::newRow("organic matter 10.5")
            << 设定{{参数::有机质, u"10.5"_s}} + 分开
            << 行检查{{1, u"有机肥:2000㎏"_s}}
            << QStringList{尿素, 重钙, 硫酸钾, 无};
        QTest::newRow("organic matter 20")
            << 设定{{参数::有机质, u"20"_s}} + 分开
            << 行检查{{1, u"有机肥:2000㎏"_s}}
            << QStringList{尿素, 重钙, 硫酸钾, 无};
        QTest::newRow("organic matter 25")
            << 设定{{参数::有机质, u"25"_s}} + 分开
            << 行检查{{1, u"有机肥:1000㎏"_s}}
            << QStringList{尿素, 重钙, 硫酸钾, 无};
        QTest::newRow("organic matter 30")
            << 设定{{参数::有机质, u"30"_s}} + 分开
            << 行检查{{1, u"有机肥:1000㎏"_s}}
            << QStringList{尿素, 重钙, 硫酸钾, 无};
        QTest::newRow("organic matter 30.5")
            << 设定{{参数::有机质, u"30.5"_s}} + 分开
            << 行检查{{1, u"有机肥：土壤有机质丰富，不需要增施有机肥。"_s}}
            << QStringList{尿素, 重钙, 硫酸钾, 无};
        QTest::newRow("organic matter unreadable")
            << 设定{{参数::有机质, 无}} + 分开
            << 行检查{{1, u"有机肥:没有有机质检测值，请按常规办法酌情施用有机肥。"_s}}
            << QStringList{尿素, 重钙, 硫酸钾, 无};
        QTest::newRow("Mg just above its critical value")
            << 设定{{参数::速效镁, u"80.0001"_s}} + 分开
            << 行检查{{13, u"镁肥：土壤镁营养充足，不需要增施镁肥。"_s}}
            << QStringList{尿素, 重钙, 硫酸钾, 无};
        // The critical value itself still counts as deficient; only a value above it is
        // sufficient, as the magnesium row shows with 80.0001. The spaces around the number do not
        // matter.
        QTest::newRow("Mo at its critical value is deficient")
            << 设定{{参数::速效钼, u" 0.15 "_s}} + 分开
            << 行检查{{7, u"钼酸铵:300g/公顷(20g/亩)"_s}}
            << QStringList{尿素, 重钙, 硫酸钾, 无};
        // The text is a well-formed number, but too large for a double. It must count as a missing
        // value: taken as minus infinity, it would make the gap, and with it the dose, infinite.
        QTest::newRow("soil values that overflow to infinity")
            << 设定{{参数::速效氮, u"-1e999"_s}, {参数::速效钾, u"-1e999"_s}} + 分开
            << 行检查{
                   {2, u"尿素:没有土壤碱解氮测定值，请按常规办法确定施肥量。"_s},
                   {4, u"硫酸钾:没有土壤速效钾检测值，请根据其他办法施用适量硫酸钾。"_s},
               }
            << QStringList{尿素, 重钙, 硫酸钾, 无};
    }
    void lines()
    {
        QFETCH(设定, fields);
        QFETCH(行检查, lines);
        QFETCH(QStringList, choices);
        推荐运行 run(fields);
        run.运行();
        const QStringList items = run.项();
        // Guards the item numbers: if a row slipped into the compound form, its 12 items would
        // shift the numbers and the lookups below would compare the wrong lines.
        QCOMPARE(items.size(), 14);
        for (auto it = lines.cbegin(); it != lines.cend(); ++it)
            QCOMPARE(items.at(it.key() - 1), it.value());
        QCOMPARE(run.选择(), choices);
        QCOMPARE(run.保存次数, 4);
    }

    // The first run sets the N choice to the marker because the soil has enough. Lowering soil N
    // to 40 afterwards does not bring 尿素 back: the marker has no row in the N table, so the second
    // run asks for a product.
    void cleared_n_choice_stays_cleared()
    {
        推荐运行 run(设定 {{参数::速效氮, u"200"_s}} + 选(尿素, 重钙, 硫酸钾, 石灰));
        run.运行();
        run.设({{参数::速效氮, u"40"_s}});
        run.运行();
        QCOMPARE(run.项().at(1), u"氮肥：请选择氮肥品种。"_s);
    }
};

// Where the first run of a press ends with the compound fertiliser's message and switches
// to separate fertilisers, the press runs again at once: the area holds the message line, a
// line break, then exactly what a press on the switched form shows, and the saves are those
// of both runs (three, then four).
class SecondRunTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void second_run_data()
    {
        QTest::addColumn<设定>("fields");
        QTest::addColumn<QString>("message");
        QTest::addColumn<设定>("switched"); // the first run's choices for N, P, K
        QTest::addColumn<QStringList>("choices"); // N, P, K, Ca afterwards
        // A product that is not needed is reason enough to give up the compound, so the message
        // names the nutrient that is already met. The switched choices are 尿素 and 硫酸钾, with the P
        // product that goes with the pH: 钙镁磷肥 below 7, 普钙 from 7.
        const QString 氮足 = u"土壤可提供足够的氮营养，不建议施用N、P、K三元复合肥！"_s;
        const 设定 酸性 = 选(尿素, 钙镁磷肥, 硫酸钾, 钙镁磷肥);
        QTest::newRow("soil N 200")
            << 设定{{参数::速效氮, u"200"_s}} << 氮足 << 酸性
            << QStringList{无, 重钙, 硫酸钾, 无};
        QTest::newRow("soil P 40")
            << 设定{{参数::速效磷, u"40"_s}} << u"土壤可提供足够的磷营养，不建议施用N、P、K三元复合肥！"_s << 酸性
            << QStringList{尿素, 无, 硫酸钾, 无};
        QTest::newRow("soil K 100")
            << 设定{{参数::速效钾, u"100"_s}} << u"土壤可提供足够的钾营养，不建议施用N、P、K三元复合肥！"_s << 酸性
            << QStringList{尿素, 重钙, 硫酸钾, 无};
        QTest::newRow("pH 7.5")
            << 设定{{参数::速效氮, u"200"_s}, {参数::pH, u"7.5"_s}} << 氮足 << 选(尿素, 普钙, 硫酸钾, 钙镁磷肥)
            << QStringList{无, 重钙, 硫酸钾, 无};
        // A missing soil P value does not hide that N is met: the run still switches instead of
        // keeping the compound with its message for missing values.
        QTest::newRow("N met, P unreadable")
            << 设定{{参数::速效氮, u"200"_s}, {参数::速效磷, 无}} << 氮足 << 酸性
            << QStringList{无, 重钙, 硫酸钾, 无};
        // The phosphate is the calcium fertiliser's, not the soil's: the message names it.
        QTest::newRow("calcium-magnesium phosphate covers P")
            << 钙肥供磷 + 选(复合肥, 复合肥, 复合肥, 钙镁磷肥)
            << u"施用的优等品钙镁磷肥可提供足够的磷营养，不建议施用N、P、K三元复合肥！"_s << 酸性
            << QStringList{尿素, 无, 硫酸钾, 钙镁磷肥};
        QTest::newRow("superphosphate covers P, pH 7.5")
            << 设定{{参数::速效钙, u"2.0"_s}, {参数::pH, u"7.5"_s}} + 选(复合肥, 复合肥, 复合肥, 普钙)
            << u"施用的普通过磷酸钙可提供足够的磷营养，不建议施用N、P、K三元复合肥！"_s << 选(尿素, 普钙, 硫酸钾, 普钙)
            << QStringList{尿素, 无, 硫酸钾, 普钙};
    }
    void second_run()
    {
        QFETCH(设定, fields);
        QFETCH(QString, message);
        QFETCH(设定, switched);
        QFETCH(QStringList, choices);
        推荐运行 run(fields);
        run.运行();
        // The reference is a fresh form with the switched choices already set, pressed once. It
        // must not switch itself, or both sides would hold a message and the comparison would
        // prove nothing.
        推荐运行 separate(fields + switched);
        separate.运行();
        QVERIFY(!separate.结果.改用分开施肥);
        QCOMPARE(run.参数表单.信息(), message + u'\n' + separate.参数表单.信息());
        QVERIFY(run.结果.改用分开施肥);
        QVERIFY(run.结果.有报告);
        QCOMPARE(run.选择(), choices);
        QCOMPARE(separate.选择(), choices);
        // The first run ends before its final save, so it adds three saves; the second is complete
        // and adds four.
        QCOMPARE(run.保存次数, 3 + 4);
        for (const auto& piece : run.参数表单.片段())
            QCOMPARE(piece.second, 标签::tag1);
        // What it recommends and the fields it hands out are the second run's.
        QCOMPARE(run.结果.字段, separate.结果.字段);
        // Comparing the sizes first keeps the index below within both lists. The doses themselves
        // are already covered by the equal report texts.
        QCOMPARE(run.结果.用量.size(), separate.结果.用量.size());
        for (size_t i = 0; i < run.结果.用量.size(); ++i)
            QCOMPARE(run.结果.用量[i].肥料, separate.结果.用量[i].肥料);
    }

    // The soil meeting the calcium is no calcium fertiliser that covers the phosphate.
    void soil_p_with_calcium_met_by_the_soil()
    {
        推荐运行 run({{参数::速效磷, u"40"_s}});
        run.运行();
        QVERIFY(run.参数表单.信息().startsWith(u"土壤可提供足够的磷营养，不建议施用N、P、K三元复合肥！\n"_s));
    }

    // A press that ends with a message of its own runs once.
    void a_stop_runs_once()
    {
        推荐运行 run({{参数::容重, 无}});
        run.运行();
        QCOMPARE(run.保存次数, 1);
        QVERIFY(!run.结果.改用分开施肥);
        // The result holds the fields as the run left them: the reset 1.4, not the marker it
        // started with.
        QCOMPARE(run.结果.字段[序号(参数::容重)], u"1.4"_s);
    }
};

// Covers runs that end without a report. A bulk density or layer depth that does not read ends the
// run normally after one save; a pH or target yield ends it with 已告知 after two. The checks come in
// the order density, depth, pH, target, and only the first failure is reported. A save that fails
// is passed on to the caller.
class StopTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stop_data()
    {
        QTest::addColumn<设定>("fields");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("resetField"); // -1: none
        QTest::addColumn<QString>("resetValue");
        QTest::addColumn<int>("focus");
        QTest::addColumn<int>("saves");
        QTest::addColumn<bool>("throws");
        const int 容重 = 序号(参数::容重), 厚度 = 序号(参数::耕层厚度), 产量 = 序号(参数::目标产量), pH = 序号(参数::pH);
        const QString 请输入pH = u"请输入土壤pH值！"_s;
        const QString 请输入容重 = u"请输入土壤容重，单位为克每立方厘米，必须为不带单位的纯数字！"_s;
        const QString 请输入厚度 = u"请输入土壤耕层厚度，单位为厘米，必须为不带单位的纯数字！"_s;
        const QString 请输入产量 = u"请输入目标产量，必须为不带单位的纯数字！"_s;
        // Each row: the fields; the message, the field reset and its value, the focus, the
        // saves, whether the run throws.
        QTest::newRow("pH marker")
            << 设定{{参数::pH, 无}}
            << 请输入pH << -1 << QString() << pH << 2 << true;
        QTest::newRow("pH empty")
            << 设定{{参数::pH, QString()}}
            << 请输入pH << -1 << QString() << pH << 2 << true;
        QTest::newRow("pH decimal comma")
            << 设定{{参数::pH, u"4,8"_s}}
            << 请输入pH << -1 << QString() << pH << 2 << true;
        QTest::newRow("bulk density with unit")
            << 设定{{参数::容重, u"1.4g"_s}}
            << 请输入容重 << 容重 << u"1.4"_s << 容重 << 1 << false;
        QTest::newRow("layer depth marker")
            << 设定{{参数::耕层厚度, 无}}
            << 请输入厚度 << 厚度 << u"20"_s << 厚度 << 1 << false;
        // The value put back is 3750, which is not the start value: the start demand of 247.5 for
        // N belongs to a target of 4500.
        QTest::newRow("target yield marker")
            << 设定{{参数::目标产量, 无}}
            << 请输入产量 << 产量 << u"3750"_s << 产量 << 2 << true;
        QTest::newRow("bulk density wins over pH")
            << 设定{{参数::容重, 无}, {参数::pH, 无}}
            << 请输入容重 << 容重 << u"1.4"_s << 容重 << 1 << false;
        QTest::newRow("layer depth wins over target")
            << 设定{{参数::耕层厚度, u"20cm"_s}, {参数::目标产量, 无}}
            << 请输入厚度 << 厚度 << u"20"_s << 厚度 << 1 << false;
        // The reset columns are used the other way round here: the target is expected to hold the
        // marker still, which shows that the run stopped at the pH and never came to reset it.
        QTest::newRow("pH wins over target")
            << 设定{{参数::pH, 无}, {参数::目标产量, 无}}
            << 请输入pH << 产量 << 无 << pH << 2 << true;
    }
    void stop()
    {
        QFETCH(设定, fields);
        QFETCH(QString, message);
        QFETCH(int, resetField);
        QFETCH(QString, resetValue);
        QFETCH(int, focus);
        QFETCH(int, saves);
        QFETCH(bool, throws);
        推荐运行 run(fields);
        if (throws)
            QVERIFY_THROWS_EXCEPTION(已告知, run.运行()); // told: the guard adds nothing
        else
            run.运行();
        // A single piece means that the message replaced whatever the area held and that nothing
        // was added after it.
        QCOMPARE(run.参数表单.片段().size(), size_t(1));
        QCOMPARE(run.参数表单.信息(), message);
        if (resetField >= 0)
            QCOMPARE(run.参数表单.值(第(resetField)), resetValue);
        QCOMPARE(run.参数表单.焦点(), std::optional(第(focus)));
        QCOMPARE(run.保存次数, saves);
        // Without a pH neither list can be narrowed, so both must still offer the start products.
        if (message == u"请输入土壤pH值！"_s) {
            QCOMPARE(run.参数表单.选项(参数::磷肥), 初始选项(参数::磷肥));
            QCOMPARE(run.参数表单.选项(参数::钙肥), 初始选项(参数::钙肥));
        }
    }

    void failing_save_data()
    {
        QTest::addColumn<int>("failing");
        // The numbers are the order of the saves within one run; adding or moving a save in the
        // run shifts them and the counts throughout these tests.
        QTest::newRow("first save") << 1;
        QTest::newRow("save in the demand") << 2;
        QTest::newRow("save in the technique text") << 3;
        QTest::newRow("final save") << 4;
    }
    void failing_save()
    {
        QFETCH(int, failing);
        推荐运行 run;
        // The counter already includes the save in progress when this hook runs, so failing = 1
        // throws in the first one. The count checked afterwards shows that no further save is
        // tried.
        run.保存时 = [&run, failing] {
            if (run.保存次数 == failing)
                throw 失败("disk full");
        };
        QVERIFY_THROWS_EXCEPTION(失败, run.运行());
        QCOMPARE(run.保存次数, failing);
        // The report is on the form before the final save, so only a failure there leaves the 12
        // items standing. With an earlier failure there are none.
        QCOMPARE(run.项().size(), failing == 4 ? 12 : 0);
        // The pH lists come with the first choice, after the first save.
        QCOMPARE(run.参数表单.选项(参数::磷肥) == 初始选项(参数::磷肥), failing == 1);
    }
};

// The balance of N, P, K and Ca that the card draws, from the run's own numbers.
class BalanceTest : public QObject {
    Q_OBJECT
    using 部分 = QList<QPair<QString, double>>;
private Q_SLOTS:
    void balance_data()
    {
        QTest::addColumn<设定>("fields");
        QTest::addColumn<int>("nutrient");
        QTest::addColumn<double>("demand");
        QTest::addColumn<double>("soil"); // -1: no soil value
        QTest::addColumn<double>("rhizobia");
        // Product names with the nutrient they supply, in kg per hectare, worked out from the
        // amount the report prints and not from the amount before rounding. For N at the start
        // values that is 750 × 0.15 × 0.5 = 56.25, though 62.04 were missing.
        QTest::addColumn<部分>("products");

        // Start values: a layer of 2.8 × 10^6 kg; 750 kg of the compound, 15 % of each at a use
        // rate of 0.5; calcium met by the soil.
        QTest::newRow("start values N") << 设定 {} << int(推荐结果::N) << 247.5 << 60 * 2.8 * 0.55
                                        << (247.5 - 60 * 2.8 * 0.55) * 0.6 << 部分 {{复合肥, 750 * 0.15 * 0.5}};
        QTest::newRow("start values P") << 设定 {} << int(推荐结果::P) << 45.0 << 10 * 2.8 * 0.55 << 0.0
                                        << 部分 {{复合肥, 750 * 0.15 * 0.5}};
        // The soil gives about 141.3 against 135 demanded, so the list of products is empty
        // although the form starts with a calcium fertiliser chosen.
        QTest::newRow("start values Ca") << 设定 {} << int(推荐结果::Ca) << 135.0
                                         << 4.0 * 200.4 / 0.7147 * 2.8 * 0.045 << 0.0 << 部分 {};
        // The acid soil: separate products; the lime carries no phosphate.
        const 设定 acid = 酸性土 + 选(尿素, 重钙, 硫酸钾, 石灰);
        // The rhizobia take 0.6 of what the soil leaves open: 330 − 57.2 = 272.8, of which 163.68.
        // The product has to cover the rest. The other nutrients expect 0 here.
        QTest::newRow("acid soil N") << acid << int(推荐结果::N) << 330.0 << 40 * 2.6 * 0.55
                                     << (330 - 40 * 2.6 * 0.55) * 0.6 << 部分 {{尿素, 450 * 0.46 * 0.5}};
        QTest::newRow("acid soil P") << acid << int(推荐结果::P) << 60.0 << 8 * 2.6 * 0.55 << 0.0
                                     << 部分 {{重钙, 150 * 0.45 * 0.5}};
        QTest::newRow("acid soil K") << acid << int(推荐结果::K) << 180.0 << 40 * 2.6 * 0.55 << 0.0
                                     << 部分 {{硫酸钾, 450 * 0.5 * 0.5}};
        QTest::newRow("acid soil Ca") << acid << int(推荐结果::Ca) << 180.0 << 1.0 * 200.4 / 0.7147 * 2.6 * 0.045
                                      << 0.0 << 部分 {{石灰, 750 * 0.9 * 0.2}};
        // The calcium-magnesium phosphate brings phosphate, counted whole.
        const 设定 cmp = 钙肥供磷 + 选(尿素, 钙镁磷肥, 硫酸钾, 钙镁磷肥);
        // No use rate is applied to phosphate from the calcium fertiliser: 1050 × 0.18 = 189. The
        // same 1050 kg appear again in the next row for their calcium, there with the rate of 0.2.
        QTest::newRow("Ca fertiliser covers P") << cmp << int(推荐结果::P) << 52.5 << 12 * 2.4 * 0.55 << 0.0
                                                << 部分 {{钙镁磷肥, 1050 * 0.18}};
        QTest::newRow("Ca fertiliser covers P: Ca") << cmp << int(推荐结果::Ca) << 157.5
                                                    << 2.0 * 200.4 / 0.7147 * 2.4 * 0.045 << 0.0
                                                    << 部分 {{钙镁磷肥, 1050 * 0.45 * 0.2}};
        // Soil N met: no rhizobia, no N product; a soil value missing: none.
        QTest::newRow("soil N 200") << 设定 {{参数::速效氮, u"200"_s}} + 选(尿素, 重钙, 硫酸钾, 石灰) << int(推荐结果::N)
                                    << 247.5 << 200 * 2.8 * 0.55 << 0.0 << 部分 {};
        // An unreadable value leaves the soil share unset, not 0, so that a missing measurement
        // can be told from a soil without potassium. The product is left out because no dose can
        // be worked out.
        QTest::newRow("soil K unreadable") << 设定 {{参数::速效钾, 无}} + 选(尿素, 重钙, 硫酸钾, 石灰) << int(推荐结果::K)
                                           << 135.0 << -1.0 << 0.0 << 部分 {};
    }
    void balance()
    {
        QFETCH(设定, fields);
        QFETCH(int, nutrient);
        QFETCH(double, demand);
        QFETCH(double, soil);
        QFETCH(double, rhizobia);
        QFETCH(部分, products);
        推荐运行 run(fields);
        run.运行();
        QVERIFY(run.结果.有报告);
        const 养分平衡& b = run.结果.平衡[size_t(nutrient)];
        QCOMPARE(b.需求, demand);
        QCOMPARE(b.土壤.has_value(), soil >= 0);
        // Soil and rhizobia are compared within 1e-9, since the expected products may be
        // multiplied in another order than in the run and differ in the last bits.
        if (b.土壤)
            QVERIFY2(qAbs(*b.土壤 - soil) < 1e-9, qPrintable(显示小数(*b.土壤)));
        QVERIFY2(qAbs(b.根瘤菌 - rhizobia) < 1e-9, qPrintable(显示小数(b.根瘤菌)));
        QCOMPARE(qsizetype(b.肥料.size()), products.size());
        for (qsizetype i = 0; i < products.size(); ++i) {
            QCOMPARE(b.肥料[size_t(i)].first, products[i].first);
            QVERIFY2(qAbs(b.肥料[size_t(i)].second - products[i].second) < 1e-9, qPrintable(products[i].first));
        }
    }

    // A press that ends with a message recommends nothing; one whose first run switched to
    // separate fertilisers recommends what its second run does.
    void message_recommends_nothing()
    {
        推荐运行 switched(设定 {{参数::速效氮, u"200"_s}});
        switched.运行();
        QVERIFY(switched.结果.有报告);
        QVERIFY(switched.结果.改用分开施肥);
        // The first run ended with the compound, so finding 重过磷酸钙 here shows that the balance was
        // filled by the second run.
        QCOMPARE(switched.结果.平衡[推荐结果::P].肥料.front().first, 重钙);
        推荐运行 stopped(设定 {{参数::容重, 无}});
        stopped.运行();
        QVERIFY(!stopped.结果.有报告);
        QVERIFY(!stopped.结果.改用分开施肥);
        QVERIFY(stopped.结果.用量.empty());
    }
};

// Every dose line of a report states one amount: per mu, per metre of row and per hole are
// those of its per-hectare figure, so that the line of that figure is the line itself and a
// line of 0 per hectare is 0 throughout.
class DoseLinesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void one_amount_data()
    {
        QTest::addColumn<设定>("fields");
        QTest::addColumn<QStringList>("lines"); // report items among the others
        // Counts only lines with all four figures, per hectare, per mu, per metre and per hole.
        // The element lines, such as 硼酸或硼砂, give two and do not count.
        QTest::addColumn<int>("doses");         // the dose lines of the report
        const 设定 分开 = 选(尿素, 重钙, 硫酸钾, 石灰);
        QTest::newRow("start values")
            << 设定{} << QStringList{u"硫酸钾复合肥:750㎏/公顷(50㎏/亩,30.0g/m,3.6g/穴)"_s} << 1;
        QTest::newRow("start values, separate")
            << 分开
            << QStringList{u"尿素:300㎏/公顷(20㎏/亩,12.0g/m,1.44g/穴)"_s,
                           u"重过磷酸钙:150㎏/公顷(10㎏/亩,6.0g/m,0.72g/穴)"_s,
                           u"硫酸钾:150㎏/公顷(10㎏/亩,6.0g/m,0.72g/穴)"_s} << 3;
        QTest::newRow("soil P empty")
            << 设定{{参数::速效磷, QString()}}
            << QStringList{u"缺失N、P、K三种大量元素的土壤速效养分检测值，请按其他办法确定复合肥施用量。"_s,
                           u"钙肥：土壤可以为花生供应足够的钙营养，不需要施用钙肥。"_s} << 0;
        QTest::newRow("soil P empty, separate, Ca needed")
            << 设定{{参数::速效磷, QString()}, {参数::速效钙, u"2.0"_s}} + 分开
            << QStringList{u"重过磷酸钙:没有土壤速效磷检测值，请根据其他办法施用适量重过磷酸钙。"_s,
                           u"石灰:300.0㎏/公顷(20.0㎏/亩,12.0g/m,1.44g/穴)"_s} << 3;
        QTest::newRow("calcium fertiliser covers P")
            << 钙肥供磷 + 选(尿素, 钙镁磷肥, 硫酸钾, 钙镁磷肥)
            << QStringList{u"磷肥：施用的优等品钙镁磷肥能为花生提供足够的磷营养，不需要施用其他磷肥。"_s,
                           u"优等品钙镁磷肥:1050.0㎏/公顷(70.0㎏/亩,42.0g/m,5.04g/穴)"_s} << 3;
        // Here the press runs twice. The checks see the second report, with lines for urea, 硫酸钾
        // and the calcium fertiliser; the P item has no dose.
        QTest::newRow("calcium fertiliser covers P, compound chosen")
            << 钙肥供磷 + 选(复合肥, 复合肥, 复合肥, 钙镁磷肥)
            << QStringList{u"磷肥：施用的优等品钙镁磷肥能为花生提供足够的磷营养，不需要施用其他磷肥。"_s,
                           u"尿素:450㎏/公顷(30㎏/亩,18.0g/m,2.16g/穴)"_s} << 3;
        // Urea for 15.5 and 15.6 ㎏/亩 before the 10 ㎏/亩 step: 10 and 20 ㎏/亩.
        QTest::newRow("just under a step")
            << 设定{{参数::速效氮, u"74"_s}} + 分开 << QStringList{u"尿素:150㎏/公顷(10㎏/亩,6.0g/m,0.72g/穴)"_s} << 3;
        QTest::newRow("just over a step")
            << 设定{{参数::速效氮, u"73.5"_s}} + 分开 << QStringList{u"尿素:300㎏/公顷(20㎏/亩,12.0g/m,1.44g/穴)"_s} << 3;
        // Urea for 5.4 ㎏/亩 (0 after rounding) and 5.6 (10).
        QTest::newRow("0 after rounding")
            << 设定{{参数::速效氮, u"130.5"_s}} + 分开 << QStringList{u"尿素:0㎏/公顷(0㎏/亩,0.0g/m,0.0g/穴)"_s} << 3;
        QTest::newRow("just over 0")
            << 设定{{参数::速效氮, u"129.3"_s}} + 分开 << QStringList{u"尿素:150㎏/公顷(10㎏/亩,6.0g/m,0.72g/穴)"_s} << 3;
        // The gap of about 7.8 kg Ca needs some 43 kg of lime, or 2.9 ㎏/亩, which the step brings
        // to 0. The line is still printed and counts as the fourth dose; it is not replaced by the
        // text for calcium met by the soil.
        QTest::newRow("lime 0 after rounding")
            << 设定{{参数::速效钙, u"3.6"_s}} + 分开 << QStringList{u"石灰:0.0㎏/公顷(0.0㎏/亩,0.0g/m,0.0g/穴)"_s} << 4;
        QTest::newRow("acid soil with deficiencies")
            << 酸性土 + 分开 << QStringList{u"石灰:750.0㎏/公顷(50.0㎏/亩,30.0g/m,3.6g/穴)"_s} << 4;
    }
    void one_amount()
    {
        QFETCH(设定, fields);
        QFETCH(QStringList, lines);
        QFETCH(int, doses);
        推荐运行 run(fields);
        run.运行();
        const QStringList items = run.项();
        for (const QString& line : lines)
            QVERIFY2(items.contains(line), qPrintable(line + u" in\n"_s + items.join(u'\n')));
        // The name is everything before the colon in front of the first figure. The last two
        // figures may carry an exponent, because small or large doubles can be printed that way.
        static const QRegularExpression dose(
            u"^(.*):(-?[0-9.]+)㎏/公顷\\((-?[0-9.]+)㎏/亩,(-?[0-9.e+]+)g/m,(-?[0-9.e+]+)g/穴\\)$"_s);
        int stated = 0;
        for (const QString& item : items) {
            const auto m = dose.match(item);
            if (!m.hasMatch())
                continue;
            const double perHectare = *读数(m.captured(2));
            // The decimal point tells which form the run used: "750.0" for calcium products, "750"
            // for the others. The wrong form would print the same amount differently and fail the
            // comparison below.
            const 形式 form = m.captured(2).contains(u'.') ? 形式::小数 : 形式::整数;
            // Feeding the printed figure back must give the same line: 750 is 50 ㎏/亩, already a
            // multiple of 10, so rounding leaves it alone. A line whose other figures came from
            // the amount before rounding would differ here.
            QCOMPARE(剂量行(m.captured(1), perHectare, form), item);
            if (perHectare == 0) {
                QCOMPARE(*读数(m.captured(4)), 0.0);
                QCOMPARE(*读数(m.captured(5)), 0.0);
            }
            ++stated;
        }
        // Without this count a changed line format would match nothing, and the loop would pass
        // without having checked a single dose.
        QCOMPARE(stated, doses);
    }
};

TARVO_TEST(ReportTest)
TARVO_TEST(BalanceTest)
TARVO_TEST(LinesTest)
TARVO_TEST(SecondRunTest)
TARVO_TEST(DoseLinesTest)
TARVO_TEST(StopTest)
#include "recommendation_test.moc"
