#pragma once
// The balanced-fertiliser recommendation for one plot. From the soil values, the target
// yield and the N, P, K and Ca fertilisers chosen on the form it writes one line per
// nutrient, with the amounts of product per hectare, per mu, per metre of row and per
// planting hole, followed by the advice on how to apply them. It runs on the form port and
// saves through the context's callback; a failing save throws out of the run.

#include "form/form_port.h"

#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

// Saves the form, narrows the P and Ca choices by the soil pH (an unreadable pH throws
// 已告知) and gives the N, P, K and Ca demands in kg per hectare for the target yield,
// rounded to two digits. An unreadable target yield shows its message, sets the field to
// 3750, moves the focus there and throws 已告知.
std::array<double, 4> 养分需要量(上下文& context);

// Saves the form and gives the fertilising-technique text, which never changes.
QString 施肥技术(上下文& context);
// That text, the end of every report (it starts with a line break).
QStringView 施肥技术文本();

// What a run recommends, as the computation's own numbers (never read back from the report's
// text): the products with a per-hectare figure, and the balance of each major nutrient.
enum class 用量单位 { 千克, 克 };
struct 肥料用量 {
    QString 肥料;   // the product as its line names it ("硫酸钾复合肥", "硼酸或硼砂")
    double 每公顷;  // the per-hectare figure that the line prints
    用量单位 单位;
};
// One nutrient in kg per hectare: the crop's demand for the target yield, and what the
// soil, (for N) the rhizobia and each recommended product supply, as the run counts them:
// the soil supply as corrected, the rhizobia their share of what the soil leaves, a product
// its printed per-hectare figure × its share of the nutrient × the use rate (0.5 for N, P
// and K, 0.2 for Ca); the phosphate that the calcium fertiliser brings counts whole, as the
// phosphate dose counts it.
struct 养分平衡 {
    double 需求 = 0;
    std::optional<double> 土壤; // none: the soil value does not read
    double 根瘤菌 = 0;
    std::vector<std::pair<QString, double>> 肥料;
};
struct 推荐结果 {
    enum 序 : size_t { N, P, K, Ca };
    bool 有报告 = false;            // the press wrote its report (not a message alone)
    // The compound fertiliser was chosen but the soil alone (or the calcium fertiliser)
    // meets N, P or K: the first run showed that message and switched the choices to
    // separate fertilisers, and the press ran again on them at once. The information area
    // then holds the message line, a line break and the second run's report.
    bool 改用分开施肥 = false;
    std::vector<肥料用量> 用量;     // in the report's order
    std::array<养分平衡, 4> 平衡{}; // N, P, K, Ca; meaningful when 有报告
    // The 35 field texts as the press left them, in the order of the parameter list: the
    // plot that the report, the amounts and the balance are for. A printout of the
    // recommendation takes the plot from here, never from the form as it is later.
    std::array<QString, 参数个数> 字段;
};

// The handler of the button 平衡施肥. A run checks bulk density and plough-layer depth (an
// unreadable one shows its message, resets the field and ends the run), works out the lines
// of N, organic manure, Ca, P, K and the secondary and trace elements, and writes either the
// compound-fertiliser report or the report with separate N, P and K fertilisers, then saves.
// When the compound fertiliser is chosen but the soil (or the calcium fertiliser) alone
// meets one of the N, P and K demands, the run shows that one message instead, switches to
// separate fertilisers and ends without its last save; the press then runs once more on the
// switched form, its report below the message line. The runs may change the fertiliser
// choices; the form is saved four times in a full run (three and four when it runs twice).
// Gives what the report recommends (有报告 false when the press ended with a message) and
// the fields as it left them.
推荐结果 平衡施肥(上下文& context);
