#include "content/help.h"
#include "fertiliser/recommendation.h"
#include "form/memory_form.h"
#include "print/document.h"
#include "print/pdf_text.h"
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

        QTest::newRow("位置空，信息区空") << 字段值{} << QString() << u"地块："_s << QString() << 0 << QString()
                                         << QString();
        // After a save and restore a blank location field holds the marker "--".
        QTest::newRow("位置为缺失标记") << 字段值{{参数::省, u"--"_s}, {参数::市, u"  "_s}, {参数::地块, u"--"_s}}
                                        << u"\n一行\n"_s << u"地块："_s << QString() << 2 << u"一行"_s << u"一行"_s;
        QTest::newRow("全部字段")
            << 全部字段 << u"    甲\n\n        乙  \n   \n        "_s
            << u"地块：广西 南宁 武鸣区 双桥镇 伏唐村 那王屯 东坡3号"_s
            << u"经度：108°16′E  纬度：23°9′N  海拔：120m"_s << 3 << u"    甲"_s << u"        乙  "_s;
        QTest::newRow("只改纬度") << 字段值{{参数::市, u" 南宁 "_s}, {参数::纬度, u"23°9′N"_s}} << QString()
                                  << u"地块：南宁"_s << u"纬度：23°9′N"_s << 0 << QString() << QString();
        // The program's long texts, whatever their length: every line up to the last that
        // holds a character (the report ends with a line of its indent alone).
        const QStringList help = 有字的行(帮助.toString());
        QTest::newRow("长帮助文本") << 字段值{} << 帮助.toString() << u"地块："_s << QString()
                                    << static_cast<int>(help.size()) << u"一、主要功能"_s << help.last();
        const QStringList report = 有字的行(推荐报告());
        QTest::newRow("推荐报告") << 字段值{} << 推荐报告() << u"地块："_s << QString()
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
        QTEST(d.地块, "location");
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
        QTest::addColumn<QString>("name");
        QTest::newRow("空") << QString() << u"青垄宝典-2026-05-01.pdf"_s;
        QTest::newRow("缺失标记") << u"--"_s << u"青垄宝典-2026-05-01.pdf"_s;
        QTest::newRow("空白") << u"  "_s << u"青垄宝典-2026-05-01.pdf"_s;
        QTest::newRow("地块名") << u" 东坡3号 "_s << u"东坡3号-2026-05-01.pdf"_s;
        QTest::newRow("不能用的字符") << u"a<b>c:d\"e/f\\g|h?i*j\tk"_s << u"a_b_c_d_e_f_g_h_i_j_k-2026-05-01.pdf"_s;
        QTest::newRow("全角字符照用") << u"东坡：3号／北"_s << u"东坡：3号／北-2026-05-01.pdf"_s;
    }
    void suggested_file_name()
    {
        QFETCH(QString, plot);
        内存表单 form;
        form.设值(参数::地块, plot);
        QTEST(建议文件名(form, QDate(2026, 5, 1)), "name");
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

TARVO_TEST(PrintDocumentTest)
#include "print_document_test.moc"
