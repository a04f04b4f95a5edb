#include "fertiliser/recommendation.h"

#include "fertiliser/catalogue.h"
#include "fertiliser/dose.h"
#include "form/numbers.h"
#include "shell/failure.h"

#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr double 根瘤菌供氮比 = 0.6; // share of the crop's N demand that its rhizobia supply
constexpr double 校正系数 = 0.55;    // correction of the soil N, P and K supplies
constexpr double 肥料利用率 = 0.5;   // use rate of N, P and K fertilisers
constexpr double 钙肥利用率 = 0.2;

// kg of N, P, K and Ca that 100 kg of pods take up; demands are indexed in this order.
enum 养分序 : size_t { N, P, K, Ca };
constexpr std::array<double, 4> 百公斤需求 {5.5, 1.0, 3.0, 3.0};

// The line of a nutrient whose soil value reads but whose fertiliser choice names no product
// of its table (an empty choice after the reset, a typed name): the amount needs a product.
constexpr std::array<QStringView, 4> 请选择 {
    u"氮肥：请选择氮肥品种。", u"磷肥：请选择磷肥品种。", u"钾肥：请选择钾肥品种。", u"钙肥：请选择钙肥品种。",
};

struct 元素 {
    参数 字段;
    QStringView 缺;                   // deficient: a fixed amount or the advice
    std::array<QStringView, 2> 用量;  // what fills the deficient line's placeholders
    QStringView 足;                   // sufficient
    QStringView 无;                   // the field is unreadable
    QStringView 品;                   // the product of a deficient line with an amount, whose
    用量单位 单位;                    // per-hectare figure is 用量[0] in this unit
};
// The secondary and trace elements in the order they are worked out. A value up to the
// field's preset in 养分, its critical value, counts as deficient.
constexpr std::array<元素, 9> 元素表 {{
    {参数::速效镁, u"硫酸镁:{}g/公顷({}g/亩)", {u"150", u"10"},
     u"镁肥：土壤镁营养充足，不需要增施镁肥。",
     u"镁肥：无土壤速效镁检测值，请根据其他方法决定施用量。",
     u"硫酸镁", 用量单位::克},
    {参数::速效硫, u"硫肥：其他肥料含有硫元素，不需要增施硫肥。", {},
     u"硫肥：其他肥料含有硫元素，不需要增施硫肥。",
     u"硫肥：无土壤速效硫检测值，请根据其他方法决定施用量。",
     {}, 用量单位::千克},
    {参数::速效硼, u"硼酸或硼砂:{}㎏/公顷({}㎏/亩)", {u"7.5", u"0.5"},
     u"硼肥：土壤硼营养充足，不需要增施硼肥。",
     u"硼肥：无土壤速效硼检测值，请根据其他方法决定施用量。",
     u"硼酸或硼砂", 用量单位::千克},
    {参数::速效钼, u"钼酸铵:{}g/公顷({}g/亩)", {u"300", u"20"},
     u"钼肥：土壤钼营养充足，不需要增施钼肥。",
     u"钼肥：无土壤速效钼检测值，请根据其他方法决定施用量。",
     u"钼酸铵", 用量单位::克},
    {参数::速效铁, u"硫酸亚铁:从花生初花期始，一般用{}的浓度进行叶面喷施，连续喷洒两次。", {u"0.2%", {}},
     u"铁肥：土壤铁营养充足，不需要增施铁肥。",
     u"铁肥：无土壤速效铁检测值，请根据其他方法决定施用量。",
     {}, 用量单位::千克},
    {参数::速效锌, u"硫酸锌：{}㎏/公顷({}㎏/亩)", {u"15", u"1"},
     u"锌肥：土壤锌营养充足，不需要增施锌肥。",
     u"锌肥：无土壤速效锌检测值，请根据其他方法决定施用量。",
     u"硫酸锌", 用量单位::千克},
    {参数::速效铜, u"硫酸铜：{}㎏/公顷({}㎏/亩)", {u"7.5", u"0.5"},
     u"铜肥：土壤铜营养充足，不需要增施铜肥。",
     u"铜肥：无土壤速效铜检测值，请根据其他方法决定施用量。",
     u"硫酸铜", 用量单位::千克},
    {参数::速效锰, u"硫酸锰：{}㎏/公顷({}㎏/亩)", {u"30", u"2"},
     u"锰肥：土壤锰营养充足，不需要增施锰肥。",
     u"锰肥：无土壤速效锰检测值，请根据其他方法决定施用量。",
     u"硫酸锰", 用量单位::千克},
    {参数::速效钴, u"钴肥：叶面喷施适量钴肥。", {},
     u"钴肥：土壤钴营养充足，不需要增施钴肥。",
     u"钴肥：无土壤速效钴检测值，请根据其他方法决定施用量。",
     {}, 用量单位::千克},
}};
// The per-hectare figures of the elements' amount lines, as numbers (0 where a line has none).
const std::array<double, 元素表.size()>& 元素每公顷()
{
    static const std::array<double, 元素表.size()> figures = [] {
        std::array<double, 元素表.size()> out{};
        for (size_t i = 0; i < 元素表.size(); ++i)
            if (!元素表[i].品.isEmpty())
                out[i] = *读数(元素表[i].用量[0].toString());
        return out;
    }();
    return figures;
}

// Magnesium when the calcium fertiliser is the calcium-magnesium phosphate: the MgO it brings.
constexpr QStringView 钙镁磷肥供镁 = u"镁肥：施用的优等品钙镁磷肥含有{}㎏氧化镁，不需要施用其他镁肥。";

// The early end of the compound path, for the first of N, P and K that the soil meets alone;
// for P met by the calcium fertiliser, with its name.
constexpr std::array<QStringView, 3> 不宜复合肥 {
    u"土壤可提供足够的氮营养，不建议施用N、P、K三元复合肥！",
    u"土壤可提供足够的磷营养，不建议施用N、P、K三元复合肥！",
    u"土壤可提供足够的钾营养，不建议施用N、P、K三元复合肥！",
};
constexpr QStringView 钙肥足磷不宜复合肥 = u"施用的{}可提供足够的磷营养，不建议施用N、P、K三元复合肥！";

constexpr std::array<QStringView, 7> 施肥方法 {
    u"建议采用集中施肥技术，在播种时条施在花生播种沟，分层或同层施用，具体施肥方法如下：",
    u"1、在不缺氯情况下，花生不建议使用含氯肥料；",
    u"2、硫酸钾复合肥、钙镁磷肥、过磷酸钙和微量元素肥料等不烧种的肥料，在播种时，集中均匀条施在播种沟内，肥料与种子处于同一平面；",
    u"3、施用尿素等烧种的肥料，在播种时采取在播种沟内分层施用，烧种肥料深施，盖3㎝厚土后再播种；",
    u"4、推荐的化肥在播种时一次性施用；",
    u"5、微量元素肥料可以用合适的浓度进行叶面喷施，也可与其他肥料拌匀作种肥；",
    u"6、缺钙土壤施用石灰，可在开花下针期撒施在植株基部表土。",
};

void 显示(表单& form, QStringView text)
{
    form.清空();
    form.追加(原文(text), 标签::tag1);
}

// An input check that stops: its message, the field back to a usable value, the focus there.
void 提示重填(表单& form, QStringView message, 参数 field, const QString& value)
{
    显示(form, message);
    form.设值(field, value);
    form.聚焦(field);
}

double 读(const 表单& form, 参数 field)
{
    if (const auto v = 读数(form.值(field)))
        return *v;
    throw 失败("unreadable field " + 描述(field).名称.toString().toStdString());
}

// A missing value is no number: using it in a sum or a comparison fails the block.
double 有(const std::optional<double>& v)
{
    if (!v)
        throw 失败("missing value");
    return *v;
}

double 除以(double x, double divisor)
{
    if (divisor == 0)
        throw 失败("content 0 as divisor");
    return x / divisor;
}

// The values of one run after the demands. Each block catches its own failure and gives
// its no-value line; a missing amount is an empty optional.
struct 一次推荐 {
    一次推荐(表单& form, const std::array<double, 4>& demands, double layerFactor)
        : 参数表单(form), 需(demands), 耕作层质量系数(layerFactor)
    {
    }

    表单& 参数表单;
    std::array<double, 4> 需;
    double 耕作层质量系数; // mass of the plough layer of a hectare in 10^6 kg

    std::optional<double> 需N肥, 需P肥, 需K肥, 需P肥1;
    std::optional<double> 磷供应; // worked out by the Ca block, used by the P block
    // The soil supplies as the blocks worked them out, for the balance.
    std::array<std::optional<double>, 4> 供应;
    std::optional<double> 供镁;   // kg MgO per hectare from the calcium-magnesium phosphate
    QString 供磷钙肥;             // the calcium fertiliser, where its phosphate meets the demand
    QString 改用消息;             // the compound path's early end: its message
    QString 有机肥, 需氮肥, 需磷肥, 需钾肥, 需钙肥;
    std::array<QString, 元素表.size()> 元素行;
    // The products of the lines that print a per-hectare figure.
    std::optional<肥料用量> 氮用量, 磷用量, 钾用量, 钙用量, 复合用量;
    std::array<std::optional<肥料用量>, 元素表.size()> 元素用量;

    static 肥料用量 千克(const QString& product, const 剂量& dose) { return {product, dose.每公顷, 用量单位::千克}; }

    double 土壤供应(参数 field) const { return 读(参数表单, field) * 耕作层质量系数 * 校正系数; }

    // A block of N, P or K: body works out its line, amount and product. A choice that names
    // no product of its table (when the soil value read) asks for one; any other failure
    // gives the block's no-value line, `noValue` with the choice in its placeholders. Either
    // way the amount is missing.
    template <typename Body>
    void 大量元素块(Body body, QString& line, std::optional<double>& amount, std::optional<肥料用量>& product,
                  size_t nutrient, QStringView noValue, 参数 choice)
    {
        try {
            body();
            return;
        } catch (const 无此品种&) {
            line = 原文(请选择[nutrient]);
        } catch (const 失败&) {
            line = 填写(noValue, {参数表单.值(choice)});
        }
        amount.reset();
        product.reset();
    }

    void 氮块()
    {
        大量元素块([this] {
            const double 碱解氮 = 土壤供应(参数::速效氮);
            供应[N] = 碱解氮;
            if (需[N] > 碱解氮) {
                const QString 名 = 参数表单.值(参数::氮肥);
                const double 量 = 除以((需[N] - 碱解氮) * (1 - 根瘤菌供氮比), 肥料利用率 * 含量(氮肥, 名));
                const 剂量 dose = 剂量之(名, 量, 形式::整数);
                需氮肥 = dose.行;
                氮用量 = 千克(名, dose);
                需N肥 = 量;
            } else {
                需氮肥 = u"土壤能提供充足的氮营养，不需要增施氮肥。"_s;
                需N肥 = 0.0;
                参数表单.设值(参数::氮肥, 缺失);
            }
        }, 需氮肥, 需N肥, 氮用量, N, u"{}:没有土壤碱解氮测定值，请按常规办法确定施肥量。", 参数::氮肥);
    }

    void 有机肥块()
    {
        try {
            const double x = 读(参数表单, 参数::有机质);
            有机肥 = x <= 10 ? u"有机肥:3000㎏"_s
                : x <= 20   ? u"有机肥:2000㎏"_s
                : x <= 30   ? u"有机肥:1000㎏"_s
                            : u"有机肥：土壤有机质丰富，不需要增施有机肥。"_s;
        } catch (const 失败&) {
            有机肥 = u"有机肥:没有有机质检测值，请按常规办法酌情施用有机肥。"_s;
        }
    }

    void 钙块()
    {
        try {
            const double 钙供应 = 钙土壤供应();
            供应[Ca] = 钙供应;
            // Without a soil P value the dose is worked out all the same; only the check for
            // a phosphate-free calcium fertiliser needs it. The P block then says that the
            // soil P is missing.
            try {
                磷供应 = 土壤供应(参数::速效磷);
                供应[P] = 磷供应;
            } catch (const 失败&) {
            }
            if (磷供应 && 需[P] < *磷供应) {
                // The soil holds enough phosphate: a calcium fertiliser without it. Whatever
                // the run writes next replaces this message; the choice stays changed.
                const double pH = 读(参数表单, 参数::pH);
                显示(参数表单, u"请选用无磷或低磷的钙肥！");
                const QString 选 = 参数表单.值(参数::钙肥);
                if (pH < 7 && 选 == 品名::优等品钙镁磷肥)
                    参数表单.设值(参数::钙肥, 原文(品名::石灰));
                else if (pH >= 7 && 选 == 品名::普通过磷酸钙)
                    参数表单.设值(参数::钙肥, 原文(品名::石膏));
            }
            if (需[Ca] > 钙供应) {
                const QString 名 = 参数表单.值(参数::钙肥);
                const double 量 = 除以(需[Ca] - 钙供应, 钙肥利用率 * 含量(钙肥, 名));
                const 剂量 dose = 剂量之(名, 量, 形式::小数);
                需钙肥 = dose.行;
                钙用量 = 千克(名, dose);
                需P肥1 = 量 * 含量(磷肥, 名);
                if (名 == 品名::优等品钙镁磷肥)
                    供镁 = 量 * 成分(u"MgO");
            } else {
                需钙肥 = u"钙肥：土壤可以为花生供应足够的钙营养，不需要施用钙肥。"_s;
                参数表单.设值(参数::钙肥, 缺失);
                需P肥1 = 0.0;
                参数表单.设值(参数::磷肥, 原文(品名::重过磷酸钙));
            }
        } catch (const 无此品种&) {
            钙块不成(原文(请选择[Ca]));
        } catch (const 失败&) {
            钙块不成(填写(u"{0}:没有交换性钙检测值，请根据花生空果情况或其他办法施用适量{0}。", {参数表单.值(参数::钙肥)}));
        }
    }

    // The Ca block's failure branch: its line, no phosphate from the calcium fertiliser, the
    // Ca choice cleared.
    void 钙块不成(const QString& line)
    {
        需钙肥 = line;
        钙用量.reset();
        需P肥1.reset();
        参数表单.设值(参数::钙肥, 缺失);
    }

    void 磷块()
    {
        大量元素块([this] {
            const double S = 有(磷供应);
            const double F = 有(需P肥1); // the phosphate that the calcium fertiliser brings
            if (需[P] > S + F) {
                const QString 名 = 参数表单.值(参数::磷肥);
                const double 量 = 除以((需[P] - S) - F, 肥料利用率 * 含量(磷肥, 名));
                const 剂量 dose = 剂量之(名, 量, 形式::整数);
                需磷肥 = dose.行;
                磷用量 = 千克(名, dose);
                需P肥 = 量;
            } else if (需[P] < S || F == 0) {
                需磷肥 = u"磷肥：土壤能为花生提供足够的磷营养，不需要施用磷肥。"_s;
                参数表单.设值(参数::磷肥, 缺失);
                需P肥 = 0.0;
            } else {
                供磷钙肥 = 参数表单.值(参数::钙肥);
                需磷肥 = 填写(u"磷肥：施用的{}能为花生提供足够的磷营养，不需要施用其他磷肥。", {供磷钙肥});
                需P肥 = 0.0;
                参数表单.设值(参数::磷肥, 缺失);
            }
        }, 需磷肥, 需P肥, 磷用量, P, u"{0}:没有土壤速效磷检测值，请根据其他办法施用适量{0}。", 参数::磷肥);
    }

    void 钾块()
    {
        大量元素块([this] {
            const double 钾供应 = 土壤供应(参数::速效钾);
            供应[K] = 钾供应;
            if (需[K] > 钾供应) {
                const QString 名 = 参数表单.值(参数::钾肥);
                const double 量 = 除以(需[K] - 钾供应, 肥料利用率 * 含量(钾肥, 名));
                const 剂量 dose = 剂量之(名, 量, 形式::整数);
                需钾肥 = dose.行;
                钾用量 = 千克(名, dose);
                需K肥 = 量;
            } else {
                需钾肥 = u"钾肥：土壤能为花生提供足够的钾营养，不需要施用钾肥。"_s;
                需K肥 = 0.0;
            }
        }, 需钾肥, 需K肥, 钾用量, K, u"{0}:没有土壤速效钾检测值，请根据其他办法施用适量{0}。", 参数::钾肥);
    }

    void 元素块()
    {
        for (size_t i = 0; i < 元素表.size(); ++i) {
            const 元素& e = 元素表[i];
            try {
                const double v = 读(参数表单, e.字段);
                if (v > 养分之(e.字段).值)
                    元素行[i] = 原文(e.足);
                else if (e.字段 == 参数::速效镁 && 参数表单.值(参数::钙肥) == 品名::优等品钙镁磷肥)
                    元素行[i] = 填写(钙镁磷肥供镁, {显示小数(四舍六入(有(供镁), 0))});
                else {
                    元素行[i] = 填写(e.缺, {e.用量[0], e.用量[1]});
                    if (!e.品.isEmpty())
                        元素用量[i] = 肥料用量 {原文(e.品), 元素每公顷()[i], e.单位};
                }
            } catch (const 失败&) {
                元素行[i] = 原文(e.无);
                元素用量[i].reset();
            }
        }
    }

    // The soil's supply of a nutrient for the balance, none when its field does not read:
    // as its block worked it out, else (a block that failed before) from its field.
    std::optional<double> 平衡土壤(size_t nutrient) const
    {
        if (供应[nutrient])
            return 供应[nutrient];
        try {
            switch (nutrient) {
            case N:
                return 土壤供应(参数::速效氮);
            case P:
                return 土壤供应(参数::速效磷);
            case K:
                return 土壤供应(参数::速效钾);
            default:
                return 钙土壤供应();
            }
        } catch (const 失败&) {
            return std::nullopt;
        }
    }

    double 钙土壤供应() const
    {
        // cmol/kg of exchangeable Ca × 200.4 is mg/kg of Ca; ÷ 0.7147 (Ca in CaO) is CaO.
        return 读(参数表单, 参数::速效钙) * 200.4 / 0.7147 * 耕作层质量系数 * 0.045;
    }

    // The balance of N, P, K and Ca for the products of the report: the compound fertiliser
    // or the separate N, P and K products, and the calcium fertiliser.
    std::array<养分平衡, 4> 平衡(bool compound) const
    {
        std::array<养分平衡, 4> out{};
        for (size_t i = 0; i < out.size(); ++i) {
            out[i].需求 = 需[i];
            out[i].土壤 = 平衡土壤(i);
        }
        if (out[N].土壤 && 需[N] > *out[N].土壤)
            out[N].根瘤菌 = (需[N] - *out[N].土壤) * 根瘤菌供氮比;
        const auto 加 = [&](size_t nutrient, const std::optional<肥料用量>& product, 含量表 table, double rate) {
            if (!product)
                return;
            const auto row = std::find_if(table.begin(), table.end(),
                                          [&](const 含量行& r) { return r.名称 == product->肥料; });
            if (row != table.end() && row->含量 > 0)
                out[nutrient].肥料.emplace_back(product->肥料, product->每公顷 * row->含量 * rate);
        };
        if (compound) {
            加(N, 复合用量, 氮肥, 肥料利用率);
            加(P, 复合用量, 磷肥, 肥料利用率);
            加(K, 复合用量, 钾肥, 肥料利用率);
        } else {
            加(N, 氮用量, 氮肥, 肥料利用率);
            加(P, 磷用量, 磷肥, 肥料利用率);
            加(K, 钾用量, 钾肥, 肥料利用率);
        }
        加(P, 钙用量, 磷肥, 1.0); // the phosphate of the calcium fertiliser counts whole
        加(Ca, 钙用量, 钙肥, 钙肥利用率);
        return out;
    }

    // The compound-fertiliser line, or nothing when the soil (or, for P, the calcium
    // fertiliser) alone meets one of the N, P and K demands: then the run shows that
    // nutrient's message, switches the choices to separate fertilisers and ends without its
    // last save.
    std::optional<QString> 复合肥行()
    {
        const std::array<const std::optional<double>*, 3> 量 {&需N肥, &需P肥, &需K肥};
        const auto 大于零 = [](const std::optional<double>* v) { return *v && **v > 0; };
        if (std::all_of(量.begin(), 量.end(), 大于零)) {
            const double 复合肥 = std::max({四舍六入(*需N肥, 0), 四舍六入(*需P肥, 0), 四舍六入(*需K肥, 0)});
            const QString 名 = 原文(品名::硫酸钾复合肥);
            const 剂量 dose = 剂量之(名, 复合肥, 形式::整数);
            复合用量 = 千克(名, dose);
            return dose.行;
        }
        for (size_t i = 0; i < 量.size(); ++i) {
            if (*量[i] && **量[i] == 0) {
                改用消息 = i == P && !供磷钙肥.isEmpty() ? 填写(钙肥足磷不宜复合肥, {供磷钙肥}) : 原文(不宜复合肥[i]);
                显示(参数表单, 改用消息);
                参数表单.设值(参数::氮肥, 原文(品名::尿素));
                参数表单.设值(参数::磷肥, 原文(读(参数表单, 参数::pH) < 7 ? 品名::优等品钙镁磷肥 : 品名::普通过磷酸钙));
                参数表单.设值(参数::钾肥, 原文(品名::硫酸钾));
                return std::nullopt;
            }
        }
        // At least one amount is missing, which is neither above nor equal to 0.
        return u"缺失N、P、K三种大量元素的土壤速效养分检测值，请按其他办法确定复合肥施用量。"_s;
    }
};

} // namespace

std::array<double, 4> 养分需要量(上下文& context)
{
    context.备份();
    肥料选择(context.参数表单);
    const auto t = 读数(context.参数表单.值(参数::目标产量));
    if (!t) {
        提示重填(context.参数表单, u"请输入目标产量，必须为不带单位的纯数字！", 参数::目标产量, 显示整数(3750));
        throw 已告知("target yield unreadable");
    }
    std::array<double, 4> 需 {};
    for (size_t i = 0; i < 需.size(); ++i)
        需[i] = 四舍六入((*t / 100) * 百公斤需求[i], 2);
    return 需;
}

QStringView 施肥技术文本()
{
    static const QString text = [] {
        QString t = u"\n"_s;
        for (const QStringView line : 施肥方法)
            t += line.toString() + u'\n';
        return t + QString(8, u' ');
    }();
    return text;
}

QString 施肥技术(上下文& context)
{
    context.备份();
    return 原文(施肥技术文本());
}

namespace {

// One run of the recommendation on the form; message receives the compound path's message
// where the run ended with it.
推荐结果 运行一次(上下文& context, QString& message)
{
    推荐结果 result;
    表单& 参数表单 = context.参数表单;
    context.备份();
    try {
        肥料选择(参数表单);
    } catch (const 失败&) {
        显示(参数表单, pH提示);
    }
    const auto 容重 = 读数(参数表单.值(参数::容重));
    if (!容重) {
        提示重填(参数表单, u"请输入土壤容重，单位为克每立方厘米，必须为不带单位的纯数字！", 参数::容重, 显示小数(1.4));
        return result;
    }
    const auto 厚度 = 读数(参数表单.值(参数::耕层厚度));
    if (!厚度) {
        提示重填(参数表单, u"请输入土壤耕层厚度，单位为厘米，必须为不带单位的纯数字！", 参数::耕层厚度, 显示整数(20));
        return result;
    }
    const std::array<double, 4> 需 = 养分需要量(context);
    const QString 技术 = 施肥技术(context);

    一次推荐 r(参数表单, 需, (10 * (*厚度 / 100)) * *容重);
    r.氮块();
    r.有机肥块();
    r.钙块();
    r.磷块();
    r.钾块();

    // The report's items, each with the product of its per-hectare figure where it has one.
    struct 项目 {
        const QString* 行;
        const std::optional<肥料用量>* 用量;
    };
    const std::optional<肥料用量> 无用量;
    std::array<项目, 16> 项;
    size_t 项数 = 0;
    项[项数++] = {&r.有机肥, &无用量};
    const auto 复合 = [&参数表单](参数 p) { return 参数表单.值(p) == 品名::硫酸钾复合肥; };
    const bool compound = 复合(参数::氮肥) || 复合(参数::磷肥) || 复合(参数::钾肥);
    std::optional<QString> 需复合肥;
    if (compound) {
        // The secondary and trace elements change nothing that this line reads or sets:
        // they are worked out once it is clear that the report follows.
        需复合肥 = r.复合肥行();
        if (!需复合肥) {
            result.改用分开施肥 = true;
            message = r.改用消息;
            return result;
        }
        项[项数++] = {&*需复合肥, &r.复合用量};
    } else {
        项[项数++] = {&r.需氮肥, &r.氮用量};
        项[项数++] = {&r.需磷肥, &r.磷用量};
        项[项数++] = {&r.需钾肥, &r.钾用量};
    }
    r.元素块();
    项[项数++] = {&r.需钙肥, &r.钙用量};
    // Magnesium and sulphur are worked out first but stand last.
    for (size_t i = 2; i < r.元素行.size(); ++i)
        项[项数++] = {&r.元素行[i], &r.元素用量[i]};
    for (size_t i = 0; i < 2; ++i)
        项[项数++] = {&r.元素行[i], &r.元素用量[i]};

    constexpr QStringView 标题 = u"\n    建议按下列肥料种类和用量施用：\n";
    constexpr QStringView 缩进 = u"            ";
    qsizetype size = 标题.size() + 1;
    for (size_t i = 0; i < 项数; ++i)
        size += 缩进.size() + 项[i].行->size() + 1;
    QString 施肥量;
    施肥量.reserve(size);
    施肥量.append(标题);
    result.用量.reserve(项数);
    for (size_t i = 0; i < 项数; ++i) {
        施肥量.append(缩进).append(*项[i].行).append(u'\n');
        if (*项[i].用量)
            result.用量.push_back(**项[i].用量);
    }
    施肥量.append(u'\n');
    result.平衡 = r.平衡(compound);
    参数表单.清空();
    参数表单.追加(施肥量, 标签::tag1);
    参数表单.追加(技术, 标签::tag1);
    context.备份();
    result.有报告 = true;
    return result;
}

// The form as the second run of a press sees it: every clear of the information area leaves
// the first run's message as its first line, so that the area shows the message, a line
// break and then whatever the second run writes.
class 留言表单 final : public 表单 {
public:
    留言表单(表单& form, QString message) : 表_(form), 言_(std::move(message)) {}
    QString 值(参数 field) const override { return 表_.值(field); }
    void 设值(参数 field, const QString& text) override { 表_.设值(field, text); }
    QStringList 选项(参数 field) const override { return 表_.选项(field); }
    void 设选项(参数 field, const QStringList& choices) override { 表_.设选项(field, choices); }
    void 聚焦(参数 field) override { 表_.聚焦(field); }
    void 清空() override
    {
        表_.清空();
        表_.追加(言_ + u'\n', 标签::tag1);
    }
    void 追加(const QString& text, 标签 tag) override { 表_.追加(text, tag); }

private:
    表单& 表_;
    QString 言_;
};

} // namespace

推荐结果 平衡施肥(上下文& context)
{
    QString message;
    推荐结果 result = 运行一次(context, message);
    if (result.改用分开施肥) {
        // None of the switched choices is the compound fertiliser: the second run writes its
        // report (or a message of its own).
        留言表单 form(context.参数表单, message);
        上下文 again{form, context.备份};
        QString unused;
        result = 运行一次(again, unused);
        result.改用分开施肥 = true;
    }
    result.字段 = 字段快照(context.参数表单);
    return result;
}
