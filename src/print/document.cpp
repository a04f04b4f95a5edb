#include "print/document.h"

#include "form/numbers.h"

#include "shell/identity.h"

#include <array>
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

} // namespace

bool 已填(const QString& value)
{
    const QString t = 去空白(value);
    return !t.isEmpty() && t != 缺失;
}

打印稿 打印稿之(const 表单& form, const QString& 信息, QDate date, const 推荐结果* recommended)
{
    打印稿 out;
    if (recommended)
        out.推荐 = *recommended;
    out.标题 = app_name;
    out.日期 = QStringLiteral("日期：") + 日期文本(date);

    QStringList place;
    for (参数 f : 位置字段)
        if (已填(form.值(f)))
            place << 去空白(form.值(f));
    out.地块 = QStringLiteral("地块：") + place.join(u' ');

    QStringList where;
    for (参数 f : 坐标字段) {
        const QString v = 去空白(form.值(f));
        if (已填(v) && v != 描述(f).初值)
            where << 描述(f).标题.toString() + u'：' + v;
    }
    out.坐标 = where.join(QStringLiteral("  "));

    // The soil frame's two rows and the yield frame's one, in the form's own order.
    std::map<std::pair<框架, int>, std::vector<打印单元>> rows;
    for (const 字段描述& d : 参数表)
        if (d.框 != 框架::位置参数)
            rows[{d.框, d.行}].push_back({d.标题.toString(), form.值(d.字段)});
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

QString 建议文件名(const 表单& form, QDate date)
{
    const QString plot = form.值(参数::地块);
    QString base = 已填(plot) ? 去空白(plot) : app_name;
    // What Windows refuses in a name (and "/" everywhere), control characters included.
    for (QChar& c : base)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"<>:\"/\\|?*").contains(c))
            c = u'_';
    return base + u'-' + 日期文本(date) + QStringLiteral(".pdf");
}
