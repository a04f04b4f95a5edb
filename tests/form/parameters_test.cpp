/*
 * Checks the fixed form tables against literal values: field order, kinds, captions, start values,
 * names and choice lists. The slots share no state and only read, so their order is free; most
 * reach a field through its ordinal, which makes enumerator order part of what is tested.
 */
#include "form/numbers.h"
#include "form/parameters.h"
#include "support/test_main.h"

#include <QTest>

using namespace Qt::StringLiterals;

class ParametersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void table_is_in_item_order()
    {
        // Row i must describe the field with ordinal i, so a row inserted out of place fails at
        // the first shifted index.
        for (int i = 0; i < 参数个数; ++i)
            QCOMPARE(序号(参数表[static_cast<size_t>(i)].字段), i);
    }

    // The soil fields' captions and start values are the table 养分; the numeric kinds
    // start as numbers that read.
    void soil_fields_follow_presets()
    {
        // Relies on the soil enumerators being contiguous, since each ordinal in between is looked
        // up as a preset.
        for (int i = 序号(参数::速效氮); i <= 序号(参数::耕层厚度); ++i) {
            const 字段描述& d = 描述(第(i));
            const 养分项& preset = 养分之(d.字段);
            QCOMPARE(d.标题, preset.名称);
            QCOMPARE(d.初值.toString(), 养分文本(preset));
            // Comparing optionals makes an unreadable start text fail here instead of being
            // dereferenced.
            QCOMPARE(读数(d.初值.toString()), std::optional<double>(preset.值));
        }
        // The loop compares two tables with each other; these literals also pin the text format,
        // such as the trailing zero in 4.0.
        QCOMPARE(描述(参数::速效氮).初值, u"60");
        QCOMPARE(描述(参数::速效钙).初值, u"4.0");
        QCOMPARE(描述(参数::速效铜).初值, u"1.0");
    }

    void kinds_and_start_values()
    {
        for (const 字段描述& d : 参数表) {
            const bool numeric = 序号(d.字段) >= 10 && 序号(d.字段) <= 29;
            QCOMPARE(d.类 == 种类::数值, numeric);
        }
        QCOMPARE(描述(参数::经度).初值, u"0\u00b00\u20320\u2033");
        QCOMPARE(描述(参数::海拔).初值, u"0");
        QCOMPARE(描述(参数::耕地面积).初值, u"1");
        QCOMPARE(描述(参数::目标产量).初值, u"4500");
        QCOMPARE(描述(参数::目标产量).标题, u"目标产量(\u338f/h\u33a1)");
        QCOMPARE(描述(参数::钙肥).初值, u"优等品钙镁磷肥");
        QCOMPARE(描述(参数::微肥).初值, u"硼酸");
    }

    void names()
    {
        QCOMPARE(位置(), (QStringList{u"省"_s, u"市"_s, u"区(县)"_s, u"镇(乡)"_s, u"村"_s, u"屯"_s,
                                     u"地块"_s, u"经度"_s, u"纬度"_s, u"海拔"_s}));
        const QStringList names = 参数名();
        QCOMPARE(names.size(), 28);
        QCOMPARE(names.mid(0, 10), 位置());
        QCOMPARE(names[10], u"氮"_s);
        QCOMPARE(names[25], u"pH"_s);
        QCOMPARE(names[26], u"土壤容重"_s);
        QCOMPARE(names[27], u"耕层厚度"_s);
    }

    void choice_lists()
    {
        const QStringList yields = 初始选项(参数::目标产量);
        // Fits even steps of 750: 2250 + 3 × 750 = 4500 and 2250 + 13 × 750 = 12000.
        QCOMPARE(yields.size(), 14);
        QCOMPARE(yields.first(), u"2250"_s);
        QCOMPARE(yields[3], u"4500"_s);
        QCOMPARE(yields.last(), u"12000"_s);
        for (int i = 0; i < 7; ++i)
            QVERIFY(初始选项(第(i)).isEmpty());
        QCOMPARE(初始选项(参数::钾肥), (QStringList{u"硫酸钾"_s, u"硫酸钾复合肥"_s}));
        QCOMPARE(初始选项(参数::磷肥).size(), 7);
        QCOMPARE(初始选项(参数::钙肥).size(), 5);
        QCOMPARE(初始选项(参数::微肥).size(), 7);
    }
};

TARVO_TEST(ParametersTest)
#include "parameters_test.moc"
