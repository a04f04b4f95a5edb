#include "print/document.h"

#include "form/numbers.h"

#include "shell/identity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace {

// The location fields of the location line, and the three whose start values are
// placeholders.
constexpr std::array<参数, 7> 位置字段{参数::省, 参数::市, 参数::县, 参数::乡, 参数::村, 参数::屯, 参数::地块};
constexpr std::array<参数, 3> 坐标字段{参数::经度, 参数::纬度, 参数::海拔};

QString 日期文本(QDate date)
{
    // ISO 8601 in ASCII digits, whatever the locale.
    return date.toString(Qt::ISODate);
}

bool 有限(double x) { return std::isfinite(x); }

// A figure of the amounts table: to two digits, a whole one without its point.
QString 用量数(double x)
{
    // Rounding comes before the whole-number test, so 11.999 becomes 12 and is shown without a
    // point.
    x = 四舍六入(x, 2);
    return x == std::floor(x) ? 显示整数(x) : 显示小数(x);
}

QString 整千克(double x) { return 显示整数(四舍六入(x, 0)); }

// The chart needs every number finite (a soil value of 1e999 reads as infinity): without
// that there is no chart.
std::optional<平衡图> 平衡图之(const 推荐结果& r)
{
    // The index i picks both the name here and the entry in r.平衡, so this order must match that
    // array's.
    static constexpr std::array<QStringView, 4> 名{u"氮", u"磷", u"钾", u"钙"};
    平衡图 out;
    out.标题 = QStringLiteral("养分平衡（\u338f/公顷）");
    for (size_t i = 0; i < 名.size(); ++i) {
        const 养分平衡& b = r.平衡[i];
        养分柱& bar = out.养分[i];
        bar.养分 = 名[i].toString();
        bar.需求 = b.需求;
        if (b.土壤)
            bar.供给.push_back({供给段::土壤, 平衡图例[1].toString(), *b.土壤});
        if (i == 推荐结果::N && b.根瘤菌 != 0)
            bar.供给.push_back({供给段::根瘤菌, 平衡图例[2].toString(), b.根瘤菌});
        for (const auto& [product, kg] : b.肥料)
            bar.供给.push_back({供给段::肥料, product, kg});
        if (!有限(bar.需求) || std::any_of(bar.供给.begin(), bar.供给.end(), [](const 供给段& s) { return !有限(s.千克); }))
            return std::nullopt;
        QStringList parts;
        // An unread soil value adds no segment to the bar, yet the label still mentions it, so the
        // gap in the supply is explained.
        if (!b.土壤)
            parts << QStringLiteral("土壤 无检测值");
        for (const 供给段& s : bar.供给)
            parts << s.名称 + u' ' + 整千克(s.千克);
        bar.标注 = QStringLiteral("需求 ") + 整千克(bar.需求) + u'；' + parts.join(QStringLiteral(" + "));
    }
    return out;
}

std::optional<用量表> 用量表之(const 推荐结果& r, const QString& area)
{
    // Infinity would pass the above-zero test, so finiteness is checked separately.
    const std::optional<double> ha = 读数(area);
    if (!ha || !有限(*ha) || *ha <= 0 || r.用量.empty())
        return std::nullopt;
    用量表 out;
    out.标题 = QStringLiteral("本地块用量（面积 %1 公顷）").arg(去空白(area));
    for (const 肥料用量& u : r.用量) {
        // The product can overflow even when both factors are finite, hence its own check below.
        const double plot = u.每公顷 * *ha;
        if (!有限(u.每公顷) || !有限(plot))
            return std::nullopt;
        // For 250 g per hectare on 8 hectares the plot figure is 2000, shown as 2㎏, while the
        // per-hectare figure stays in g.
        const bool grams = u.单位 == 用量单位::克;
        const QString unit = grams ? QStringLiteral("g") : QStringLiteral("\u338f");
        // A thousand grams and more read better as kilograms.
        out.行.push_back({u.肥料, 用量数(u.每公顷) + unit,
                          grams && plot >= 1000 ? 用量数(plot / 1000) + QStringLiteral("\u338f") : 用量数(plot) + unit});
    }
    return out;
}

// Why a recommendation with per-hectare figures has no amounts for the plot, where the
// area is the cause.
QString 无用量之(const 推荐结果& r, const QString& area, bool shown)
{
    if (shown || r.用量.empty())
        return {};
    const std::optional<double> ha = 读数(area);
    if (!ha)
        return QStringLiteral("面积未填，没有计算本地块用量。");
    if (!有限(*ha) || *ha <= 0)
        return QStringLiteral("面积为 %1，没有计算本地块用量。").arg(去空白(area));
    return {};
}

} // namespace

bool 已填(const QString& value)
{
    const QString t = 去空白(value);
    return !t.isEmpty() && t != 缺失;
}

打印稿 打印稿之(const 表单& form, const QString& 信息, QDate date, const 推荐结果* recommended)
{
    // A recommendation is of the plot it was worked out for.
    const auto 值 = [&](参数 f) { return recommended ? recommended->字段[static_cast<size_t>(序号(f))] : form.值(f); };
    打印稿 out;
    if (recommended) {
        out.推荐 = *recommended;
        if (recommended->有报告) {
            out.平衡 = 平衡图之(*recommended);
            out.用量 = 用量表之(*recommended, 值(参数::耕地面积));
            out.无用量 = 无用量之(*recommended, 值(参数::耕地面积), out.用量.has_value());
        }
        if (字段快照(form) != recommended->字段)
            out.改动 = QStringLiteral("表单在计算后已改动，本卡按计算时的数值。请重新按“平衡施肥”。");
    }
    out.标题 = app_name;
    out.当日 = date;
    out.日期 = QStringLiteral("日期：") + 日期文本(date);

    QStringList place;
    for (参数 f : 位置字段)
        if (已填(值(f)))
            place << 去空白(值(f));
    out.位置 = place.join(u' ');
    if (!out.位置.isEmpty())
        out.地块 = QStringLiteral("地块：") + out.位置;

    QStringList where;
    for (参数 f : 坐标字段) {
        const QString v = 去空白(值(f));
        if (已填(v) && v != 描述(f).初值)
            where << 描述(f).标题.toString() + u'：' + v;
    }
    out.坐标 = where.join(QStringLiteral("  "));

    // The soil frame's two rows and the yield frame's one, in the form's own order.
    std::map<std::pair<框架, int>, std::vector<打印单元>> rows;
    for (const 字段描述& d : 参数表)
        if (d.框 != 框架::位置参数)
            rows[{d.框, d.行}].push_back({d.标题.toString(), 值(d.字段)});
    for (auto& [key, cells] : rows)
        out.表格.push_back(std::move(cells));

    QString text = 信息;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    out.正文 = text.split(u'\n');
    while (!out.正文.isEmpty() && 是空白文本(out.正文.last()))
        out.正文.removeLast();
    return out;
}

QString 页脚(int page, int pages)
{
    return QStringLiteral("第 %1 页，共 %2 页").arg(page).arg(pages);
}

QString 文本标题(QStringView label) { return app_name + QStringLiteral(" · ") + label.toString(); }

QString 续页标题(const 打印稿& document, size_t index, size_t count)
{
    if (document.是推荐() && !document.位置.isEmpty())
        return app_name + QStringLiteral(" · ") + document.位置 + QStringLiteral("（续）");
    if (count > 1)
        return QStringLiteral("第 %1 个地块（续）").arg(index + 1);
    return document.标题 + QStringLiteral("（续）");
}

QString 文件标题(const 打印稿& first, size_t count)
{
    if (!first.是推荐())
        return first.标题;
    const QString title = app_name + QStringLiteral(" 施肥建议");
    return count == 1 && !first.位置.isEmpty() ? title + u' ' + first.位置 : title;
}

QString 建议文件名(const 表单& form, QDate date, QStringView label)
{
    const QString plot = form.值(参数::地块);
    QString base = !label.isEmpty() ? label.toString() : 已填(plot) ? 去空白(plot) : app_name;
    // What Windows refuses in a name (and "/" everywhere), control characters included.
    for (QChar& c : base)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"<>:\"/\\|?*").contains(c))
            c = u'_';
    return base + u'-' + 日期文本(date) + QStringLiteral(".pdf");
}
