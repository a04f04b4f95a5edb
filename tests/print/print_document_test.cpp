#include "commands/commands.h"
#include "fertiliser/recommendation.h"
#include "form/memory_form.h"
#include "print/document.h"
#include "print/pdf_checks.h"
#include "support/test_main.h"

#include <QTest>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
using 字段值 = std::vector<std::pair<参数, QString>>;

// Every field of the form filled in, none at its start value.
const 字段值 全部字段{
    {参数::省, u"广西"_s},      {参数::市, u"南宁"_s},      {参数::县, u"武鸣区"_s},
    {参数::乡, u"双桥镇"_s},    {参数::村, u"伏唐村"_s},    {参数::屯, u"那王屯"_s},
    {参数::地块, u"东坡3号"_s}, {参数::经度, u"108°16′E"_s}, {参数::纬度, u"23°9′N"_s},
    {参数::海拔, u"120m"_s},    {参数::速效氮, u"85.5"_s},  {参数::速效磷, u"12"_s},
    {参数::速效钾, u"66"_s},    {参数::速效钙, u"3.5"_s},   {参数::速效镁, u"70"_s},
    {参数::速效硫, u"40"_s},    {参数::速效硼, u"0.4"_s},   {参数::速效钼, u"0.1"_s},
    {参数::速效铁, u"12"_s},    {参数::速效锌, u"0.6"_s},   {参数::速效铜, u"1.2"_s},
    {参数::速效钴, u"0.4"_s},   {参数::速效锰, u"11"_s},    {参数::速效氯, u"0.7"_s},
    {参数::有机质, u"14"_s},    {参数::pH, u"5.6"_s},       {参数::容重, u"1.3"_s},
    {参数::耕层厚度, u"25"_s},  {参数::耕地面积, u"2.5"_s}, {参数::目标产量, u"6000"_s},
    {参数::氮肥, u"尿素"_s},    {参数::磷肥, u"普通过磷酸钙"_s}, {参数::钾肥, u"硫酸钾"_s},
    {参数::钙肥, u"石膏"_s},    {参数::微肥, u"硫酸锌"_s},
};

内存表单 表单之(const 字段值& fields)
{
    内存表单 form;
    for (const auto& [field, text] : fields)
        form.设值(field, text);
    return form;
}

// The lines of a text up to its last one that holds more than white space.
QStringList 有字的行(const QString& text)
{
    QStringList lines = text.split(u'\n');
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

// A run on the start values and `fields`, and its document.
struct 推荐稿 {
    内存表单 form;
    推荐结果 result;
    打印稿 d;
    explicit 推荐稿(const 字段值& fields)
    {
        form = 表单之(fields);
        上下文 c{form, [] {}};
        result = 平衡施肥(c);
        d = 打印稿之(form, form.信息(), QDate(2026, 5, 1), &result);
    }
};

const 字段值 分开施肥{{参数::氮肥, u"尿素"_s}, {参数::磷肥, u"重过磷酸钙"_s}, {参数::钾肥, u"硫酸钾"_s}, {参数::钙肥, u"石灰"_s}};
字段值 加(字段值 a, const 字段值& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace
Q_DECLARE_METATYPE(字段值)

class PrintDocumentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void document_of_a_form_data()
    {
        QTest::addColumn<字段值>("fields");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("coordinates");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<QString>("lastLine");

        // No location line without a location.
        QTest::newRow("位置空，信息区空") << 字段值{} << QString() << QString() << QString() << 0 << QString()
                                         << QString();
        // After a save and restore a blank location field holds the marker "--".
        QTest::newRow("位置为缺失标记") << 字段值{{参数::省, u"--"_s}, {参数::市, u"  "_s}, {参数::地块, u"--"_s}}
                                        << u"\n一行\n"_s << QString() << QString() << 2 << u"一行"_s << u"一行"_s;
        QTest::newRow("全部字段")
            << 全部字段 << u"    甲\n\n        乙  \n   \n        "_s
            << u"地块：广西 南宁 武鸣区 双桥镇 伏唐村 那王屯 东坡3号"_s
            << u"经度：108°16′E  纬度：23°9′N  海拔：120m"_s << 3 << u"    甲"_s << u"        乙  "_s;
        QTest::newRow("只改纬度") << 字段值{{参数::市, u" 南宁 "_s}, {参数::纬度, u"23°9′N"_s}} << QString()
                                  << u"地块：南宁"_s << u"纬度：23°9′N"_s << 0 << QString() << QString();
        // The program's long texts, whatever their length: every line up to the last that
        // holds a character (the report ends with a line of its indent alone).
        const QStringList help = 有字的行(帮助());
        QTest::newRow("长帮助文本") << 字段值{} << 帮助() << QString() << QString()
                                    << static_cast<int>(help.size()) << u"一、主要功能"_s << help.last();
        const QStringList report = 有字的行(推荐报告());
        QTest::newRow("推荐报告") << 字段值{} << 推荐报告() << QString() << QString()
                                  << static_cast<int>(report.size()) << u"    建议按下列肥料种类和用量施用："_s << report.last();
    }
    void document_of_a_form()
    {
        QFETCH(字段值, fields);
        QFETCH(QString, shown);
        const 内存表单 form = 表单之(fields);
        const 打印稿 d = 打印稿之(form, shown, QDate(2026, 5, 1));

        QCOMPARE(d.标题, u"青垄宝典"_s);
        QCOMPARE(d.日期, u"日期：2026-05-01"_s);
        QCOMPARE(d.当日, QDate(2026, 5, 1));
        QTEST(d.地块, "location");
        QCOMPARE(d.位置, d.地块.mid(3));
        QVERIFY(!d.是推荐() && !d.平衡 && !d.用量);
        QTEST(d.坐标, "coordinates");

        // The soil values nine to a row as on screen, then the yield frame's seven fields,
        // each with the caption of the form and what the field holds.
        QCOMPARE(d.表格.size(), size_t{3});
        QCOMPARE(d.表格[0].size(), size_t{9});
        QCOMPARE(d.表格[1].size(), size_t{9});
        QCOMPARE(d.表格[2].size(), size_t{7});
        QCOMPARE(d.表格[0][0].标题, u"氮"_s);
        QCOMPARE(d.表格[1][8].标题, u"耕层厚度"_s);
        QCOMPARE(d.表格[2][1].标题, u"目标产量(\u338f/h\u33a1)"_s);
        int i = 序号(参数::速效氮);
        for (const auto& row : d.表格)
            for (const 打印单元& cell : row) {
                QCOMPARE(cell.标题, 描述(第(i)).标题.toString());
                QCOMPARE(cell.值, form.值(第(i)));
                ++i;
            }
        QCOMPARE(i, 参数个数);

        // The area's text line by line as shown, without the white space at its end.
        QTEST(static_cast<int>(d.正文.size()), "lines");
        QStringList expected = shown.split(u'\n').mid(0, d.正文.size());
        QCOMPARE(d.正文, expected);
        QFETCH(QString, firstText);
        for (const QString& line : d.正文)
            if (!line.trimmed().isEmpty()) {
                QCOMPARE(line, firstText);
                break;
            }
        if (!d.正文.isEmpty())
            QTEST(d.正文.last(), "lastLine");
        const QString rest = shown.split(u'\n').mid(d.正文.size()).join(u'\n');
        QVERIFY2(rest.trimmed().isEmpty(), qPrintable(rest));
    }

    void footer_counts_pages()
    {
        QCOMPARE(页脚(1, 1), u"第 1 页，共 1 页"_s);
        QCOMPARE(页脚(2, 12), u"第 2 页，共 12 页"_s);
    }

    void suggested_file_name_data()
    {
        QTest::addColumn<QString>("plot");
        QTest::addColumn<QString>("label"); // of the command whose text is shown
        QTest::addColumn<QString>("name");
        QTest::newRow("空") << QString() << QString() << u"青垄宝典-2026-05-01.pdf"_s;
        QTest::newRow("缺失标记") << u"--"_s << QString() << u"青垄宝典-2026-05-01.pdf"_s;
        QTest::newRow("空白") << u"  "_s << QString() << u"青垄宝典-2026-05-01.pdf"_s;
        QTest::newRow("地块名") << u" 东坡3号 "_s << QString() << u"东坡3号-2026-05-01.pdf"_s;
        QTest::newRow("不能用的字符") << u"a<b>c:d\"e/f\\g|h?i*j\tk"_s << QString() << u"a_b_c_d_e_f_g_h_i_j_k-2026-05-01.pdf"_s;
        QTest::newRow("全角字符照用") << u"东坡：3号／北"_s << QString() << u"东坡：3号／北-2026-05-01.pdf"_s;
        QTest::newRow("阶段文本，不论地块") << u"东坡3号"_s << u"种植密度和方式"_s << u"种植密度和方式-2026-05-01.pdf"_s;
        QTest::newRow("帮助") << QString() << u"帮助"_s << u"帮助-2026-05-01.pdf"_s;
    }
    void suggested_file_name()
    {
        QFETCH(QString, plot);
        QFETCH(QString, label);
        内存表单 form;
        form.设值(参数::地块, plot);
        QTEST(建议文件名(form, QDate(2026, 5, 1), label), "name");
    }

    // The document reads the form and the text and changes neither.
    void building_changes_nothing()
    {
        内存表单 form = 表单之(全部字段);
        form.追加(u"报告"_s, 标签::tag1);
        const 内存表单 before = form;
        (void)打印稿之(form, form.信息(), QDate(2026, 5, 1));
        for (int i = 0; i < 参数个数; ++i) {
            QCOMPARE(form.值(第(i)), before.值(第(i)));
            QCOMPARE(form.选项(第(i)), before.选项(第(i)));
        }
        QCOMPARE(form.信息(), before.信息());
    }
};

// What a recommendation's document adds: the balance chart and this plot's amounts, from the
// run's own numbers.
class CardContentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void balance_chart_data()
    {
        QTest::addColumn<字段值>("fields");
        QTest::addColumn<QStringList>("labels"); // N, P, K, Ca
        QTest::newRow("初始值，复合肥") << 字段值{}
                                       << QStringList{u"需求 248；土壤 92 + 根瘤菌 93 + 硫酸钾复合肥 56"_s,
                                                      u"需求 45；土壤 15 + 硫酸钾复合肥 56"_s,
                                                      u"需求 135；土壤 77 + 硫酸钾复合肥 56"_s, u"需求 135；土壤 141"_s};
        QTest::newRow("土壤缺磷值") << 加(分开施肥, {{参数::速效磷, u"--"_s}})
                                    << QStringList{u"需求 248；土壤 92 + 根瘤菌 93 + 尿素 69"_s, u"需求 45；土壤 无检测值"_s,
                                                   u"需求 135；土壤 77 + 硫酸钾 38"_s, u"需求 135；土壤 141"_s};
        // Soil N above the demand: no rhizobia, no N product.
        QTest::newRow("土壤氮足") << 加(分开施肥, {{参数::速效氮, u"200"_s}})
                                  << QStringList{u"需求 248；土壤 308"_s, u"需求 45；土壤 15 + 重过磷酸钙 34"_s,
                                                 u"需求 135；土壤 77 + 硫酸钾 38"_s, u"需求 135；土壤 141"_s};
        // The calcium fertiliser brings phosphate too, counted whole.
        QTest::newRow("钙肥含磷")
            << 加(字段值{{参数::氮肥, u"尿素"_s}, {参数::磷肥, u"优等品钙镁磷肥"_s}, {参数::钾肥, u"硫酸钾"_s},
                          {参数::钙肥, u"优等品钙镁磷肥"_s}},
                  {{参数::速效钙, u"1.0"_s}, {参数::pH, u"5.5"_s}, {参数::目标产量, u"6000"_s}})
            << QStringList{u"需求 330；土壤 92 + 根瘤菌 143 + 尿素 104"_s, u"需求 60；土壤 15 + 优等品钙镁磷肥 297"_s,
                           u"需求 180；土壤 77 + 硫酸钾 112"_s, u"需求 180；土壤 35 + 优等品钙镁磷肥 148"_s};
    }
    void balance_chart()
    {
        QFETCH(字段值, fields);
        QFETCH(QStringList, labels);
        const 推荐稿 run(fields);
        QVERIFY(run.result.有报告);
        QVERIFY(run.d.是推荐() && run.d.平衡);
        const 平衡图& chart = *run.d.平衡;
        QCOMPARE(chart.标题, u"养分平衡（\u338f/公顷）"_s);
        const QStringList names{u"氮"_s, u"磷"_s, u"钾"_s, u"钙"_s};
        for (size_t i = 0; i < 4; ++i) {
            const 养分柱& bar = chart.养分[i];
            const 养分平衡& b = run.result.平衡[i];
            QCOMPARE(bar.养分, names[static_cast<qsizetype>(i)]);
            QCOMPARE(bar.标注, labels[static_cast<qsizetype>(i)]);
            // The run's own numbers, part by part.
            QCOMPARE(bar.需求, b.需求);
            std::vector<供给段> want;
            if (b.土壤)
                want.push_back({供给段::土壤, u"土壤"_s, *b.土壤});
            if (b.根瘤菌 != 0)
                want.push_back({供给段::根瘤菌, u"根瘤菌"_s, b.根瘤菌});
            for (const auto& [product, kg] : b.肥料)
                want.push_back({供给段::肥料, product, kg});
            QCOMPARE(bar.供给.size(), want.size());
            for (size_t k = 0; k < want.size(); ++k) {
                QCOMPARE(bar.供给[k].类, want[k].类);
                QCOMPARE(bar.供给[k].名称, want[k].名称);
                QCOMPARE(bar.供给[k].千克, want[k].千克);
            }
        }
    }

    // A press that ended with its message (a bulk density that does not read) recommends
    // nothing to chart; a document without a result is no recommendation.
    void no_chart_without_a_report()
    {
        const 推荐稿 message({{参数::容重, u"1,4"_s}});
        QVERIFY(!message.result.有报告);
        QVERIFY(message.d.是推荐());
        QVERIFY(!message.d.平衡 && !message.d.用量);
        QVERIFY(!打印稿之(message.form, message.form.信息(), QDate(2026, 5, 1)).是推荐());
    }

    void amounts_for_the_plot_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("caption"); // empty: no table
        QTest::addColumn<QStringList>("boric");     // 硼酸或硼砂: per hectare, for the plot
        QTest::addColumn<QStringList>("molybdate"); // 钼酸铵
        QTest::newRow("初始面积") << u"1"_s << u"本地块用量（面积 1 公顷）"_s << QStringList{u"7.5\u338f"_s, u"7.5\u338f"_s}
                                  << QStringList{u"300g"_s, u"300g"_s};
        QTest::newRow("2.5 公顷") << u" 2.5 "_s << u"本地块用量（面积 2.5 公顷）"_s
                                  << QStringList{u"7.5\u338f"_s, u"18.75\u338f"_s} << QStringList{u"300g"_s, u"750g"_s};
        // A thousand grams and more as kilograms; full-width digits as the field holds them.
        QTest::newRow("４公顷") << u"４"_s << u"本地块用量（面积 ４ 公顷）"_s << QStringList{u"7.5\u338f"_s, u"30\u338f"_s}
                                << QStringList{u"300g"_s, u"1.2\u338f"_s};
        // To two digits as the report rounds: 7.5 × 0.37 is 2.77499… as a double.
        QTest::newRow("0.37 公顷") << u"0.37"_s << u"本地块用量（面积 0.37 公顷）"_s
                                   << QStringList{u"7.5\u338f"_s, u"2.77\u338f"_s} << QStringList{u"300g"_s, u"111g"_s};
        // Without an area that gives amounts, a line says so where the table would be.
        QTest::newRow("缺失标记") << u"--"_s << u"面积未填，没有计算本地块用量。"_s << QStringList() << QStringList();
        QTest::newRow("空") << u" "_s << u"面积未填，没有计算本地块用量。"_s << QStringList() << QStringList();
        QTest::newRow("零") << u"0"_s << u"面积为 0，没有计算本地块用量。"_s << QStringList() << QStringList();
        QTest::newRow("负数") << u"-2"_s << u"面积为 -2，没有计算本地块用量。"_s << QStringList() << QStringList();
        QTest::newRow("无穷大") << u"1e999"_s << u"面积为 1e999，没有计算本地块用量。"_s << QStringList() << QStringList();
    }
    void amounts_for_the_plot()
    {
        QFETCH(QString, area);
        QFETCH(QString, caption);
        const 推荐稿 run({{参数::耕地面积, area}});
        QCOMPARE(run.d.用量.has_value(), caption.startsWith(u"本地块用量"_s));
        QCOMPARE(run.d.无用量, run.d.用量 ? QString() : caption);
        if (!run.d.用量)
            return;
        QCOMPARE(run.d.用量->标题, caption);
        // Every product with a per-hectare figure, in the report's order.
        QCOMPARE(run.d.用量->行.size(), run.result.用量.size());
        for (size_t i = 0; i < run.result.用量.size(); ++i)
            QCOMPARE(run.d.用量->行[i].肥料, run.result.用量[i].肥料);
        QCOMPARE(run.d.用量->行.front().肥料, u"硫酸钾复合肥"_s);
        QCOMPARE(run.d.用量->行.front().每公顷, u"750\u338f"_s);
        const auto row = [&](const QString& product) {
            for (const 用量行& r : run.d.用量->行)
                if (r.肥料 == product)
                    return QStringList{r.每公顷, r.本地块};
            return QStringList();
        };
        QTEST(row(u"硼酸或硼砂"_s), "boric");
        QTEST(row(u"钼酸铵"_s), "molybdate");
    }

    // The document of a recommendation is of the plot it was worked out for: after an import
    // or a value typed since, its location, fields, area, chart and amounts are the run's,
    // and one line under the title says that the form has changed.
    void fields_of_the_run_data()
    {
        QTest::addColumn<字段值>("since"); // typed or imported after the run
        QTest::addColumn<bool>("changed");
        QTest::newRow("无改动") << 字段值{} << false;
        QTest::newRow("同值重输") << 字段值{{参数::速效氮, u"60"_s}} << false;
        QTest::newRow("另一地块导入") << 全部字段 << true;
        QTest::newRow("氮 200，面积 5") << 字段值{{参数::速效氮, u"200"_s}, {参数::耕地面积, u"5"_s}} << true;
        QTest::newRow("只改微肥") << 字段值{{参数::微肥, u"硫酸锌"_s}} << true;
        QTest::newRow("只加空白") << 字段值{{参数::地块, u" "_s}} << true;
    }
    void fields_of_the_run()
    {
        QFETCH(字段值, since);
        QFETCH(bool, changed);
        const 推荐稿 run(字段值{{参数::省, u"山东省"_s}, {参数::地块, u"一组"_s}, {参数::耕地面积, u"2"_s}});
        内存表单 now = run.form;
        for (const auto& [field, text] : since)
            now.设值(field, text);
        const 打印稿 d = 打印稿之(now, run.form.信息(), QDate(2026, 5, 1), &run.result);
        QCOMPARE(d.改动, changed ? u"表单在计算后已改动，本卡按计算时的数值。请重新按“平衡施肥”。"_s : QString());
        QCOMPARE(d.地块, u"地块：山东省 一组"_s);
        QCOMPARE(d.坐标, QString());
        int i = 序号(参数::速效氮);
        for (const auto& row : d.表格)
            for (const 打印单元& cell : row)
                QCOMPARE(cell.值, run.form.值(第(i++)));
        QVERIFY(d.用量 && run.d.用量);
        QCOMPARE(d.用量->标题, u"本地块用量（面积 2 公顷）"_s);
        QCOMPARE(d.用量->行.size(), run.d.用量->行.size());
        for (size_t k = 0; k < d.用量->行.size(); ++k)
            QCOMPARE(d.用量->行[k].本地块, run.d.用量->行[k].本地块);
        QVERIFY(d.平衡 && run.d.平衡);
        for (size_t k = 0; k < 4; ++k)
            QCOMPARE(d.平衡->养分[k].标注, run.d.平衡->养分[k].标注);
        QCOMPARE(d.正文, run.d.正文);
        // Any other text goes with the form as it is, without that line.
        const 打印稿 text = 打印稿之(now, 帮助(), QDate(2026, 5, 1));
        QCOMPARE(text.改动, QString());
        QCOMPARE(text.表格[0][0].值, now.值(参数::速效氮));
    }

    void continuation_and_file_title_data()
    {
        QTest::addColumn<字段值>("fields");
        QTest::addColumn<bool>("recommendation");
        QTest::addColumn<QString>("label"); // of the command whose text it is
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("continuation");
        QTest::addColumn<QString>("title");
        const 字段值 place{{参数::省, u"山东省"_s}, {参数::村, u"东岭村"_s}, {参数::地块, u"一组"_s}};
        QTest::newRow("推荐，有位置") << place << true << QString() << 0 << 1 << u"青垄宝典 · 山东省 东岭村 一组（续）"_s
                                      << u"青垄宝典 施肥建议 山东省 东岭村 一组"_s;
        QTest::newRow("推荐，无位置") << 字段值{} << true << QString() << 0 << 1 << u"青垄宝典（续）"_s << u"青垄宝典 施肥建议"_s;
        QTest::newRow("卡片文件第三张，无位置") << 字段值{} << true << QString() << 2 << 50 << u"第 3 个地块（续）"_s
                                                << u"青垄宝典 施肥建议"_s;
        QTest::newRow("卡片文件，有位置") << place << true << QString() << 2 << 50 << u"青垄宝典 · 山东省 东岭村 一组（续）"_s
                                          << u"青垄宝典 施肥建议"_s;
        // A stage text, the help or a message is no card of the plot: it goes by its title.
        QTest::newRow("消息，有位置") << place << false << QString() << 0 << 1 << u"青垄宝典（续）"_s << u"青垄宝典"_s;
        QTest::newRow("帮助，有位置") << place << false << u"帮助"_s << 0 << 1 << u"青垄宝典 · 帮助（续）"_s << u"青垄宝典 · 帮助"_s;
    }
    void continuation_and_file_title()
    {
        QFETCH(字段值, fields);
        QFETCH(bool, recommendation);
        QFETCH(QString, label);
        QFETCH(int, index);
        QFETCH(int, count);
        const 内存表单 form = 表单之(fields);
        推荐结果 result;
        result.字段 = 字段快照(form);
        打印稿 d = 打印稿之(form, u"文本"_s, QDate(2026, 5, 1), recommendation ? &result : nullptr);
        QCOMPARE(d.标题, u"青垄宝典"_s);
        if (!label.isEmpty())
            d.标题 = 文本标题(label);
        QTEST(续页标题(d, static_cast<size_t>(index), static_cast<size_t>(count)), "continuation");
        QTEST(文件标题(d, static_cast<size_t>(count)), "title");
    }
};

TARVO_TEST(PrintDocumentTest)
TARVO_TEST(CardContentTest)
#include "print_document_test.moc"
