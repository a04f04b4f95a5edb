#pragma once
// The stage texts: fixed guidance texts on peanut-seed production, each under its name. The
// buttons that show them, and the handlers behind those buttons, are commands
// (commands/commands.h); a button's row takes its text with 主题, which the compiler checks.

#include <QStringView>

#include <array>
#include <cstddef>
#include <string_view>

// One text: a leading line break, each line indented by 12 spaces (16 for a sub-item) and
// ending with a line break, then a closing run of 8 spaces (12 for 耕地选择).
struct 技术主题 {
    QStringView 名称;
    QStringView 文本;
};

// The texts, in the order of their buttons. They are shown as they stand: the spaces at line
// ends and the closing runs are part of them, and so is the parenthesis of "（12℃)" that opens
// full-width and closes ASCII.
// clang-format off
inline constexpr auto 技术主题表 = std::to_array<技术主题>({
    {u"耕地选择",
        u"\n"
        u"            宜选择土质为沙壤土、沙土、壤土，交通、排灌条件良好的田地种植。\n"
        u"            前茬作物应为玉米、水稻、甘蔗等作物，青枯病、白绢病、果腐病等病害发病率低于5%的耕地。\n"
        u"            "},
    {u"花生良种",
        u"\n"
        u"            宜选择通过国家登记的高产、优质、多抗、在当地主推的花生品种；\n"
        u"            原种应由品种选育单位（个人）及其授权单位（个人）提供，原种纯度应达到100%；\n"
        u"            种子净度大于90%，种子发芽率大于85%。\n"
        u"            每公顷需要带壳花生种150 ㎏～225 ㎏。\n"
        u"        "},
    {u"地膜覆盖",
        u"\n"
        u"            温度低于花生萌发所需最低温度（12℃)时，应采取地膜覆盖措施保温保湿，促进花生种子萌发快，幼苗健壮；\n"
        u"            花生生育后期气温低于20℃时，应采取地膜、小拱棚等设施给花生增温，以满足花生正常生长发育的需要。            \n"
        u"        "},
    {u"种植",
        u"\n"
        u"            总密度：大花生品种每666.7㎡约播种11000穴，珍珠豆型花生品种每666.7㎡约播种13000穴。\n"
        u"            种植规格：起垄种植，垄距80 ㎝～90 ㎝，垄面宽55 ㎝～60 ㎝，沟宽25 ㎝～30 ㎝，垄面高15 ㎝～25 ㎝；垄面上开2行播种沟，行距25 ㎝，沟深8 ㎝～10 ㎝。\n"
        u"            播种技术：大花生穴距13 ㎝～15 ㎝，小花生穴距12 ㎝～13 ㎝，单粒播种，按种子大小分区播种。\n"
        u"            播种要求：春花生当气温稳定在15 ℃以上时尽早适墒播种，南方秋花生宜在8月10日前播种，黄淮海等产区的夏花生宜在6月20日前播种。\n"
        u"        "},
    {u"水分管理",
        u"\n"
        u"            花生大田生产主要为雨养栽培，为保证全苗壮苗，播种时应选择土壤墒情达到以下要求时抢墒播种。\n"
        u"            各阶段土壤含水量达不到下列要求时，宜通过灌溉实现，有条件的地方宜采取滴灌技术。花生各生育阶段对土壤的水分要求如下：\n"
        u"            播种到出苗：土壤含水量应为土壤最大持水量的60%～75%；\n"
        u"            出苗至开花：土壤含水量应为土壤最大持水量的50%～60%；\n"
        u"            开花至结荚：土壤含水量应为土壤最大持水量的60%～70%：\n"
        u"            结荚至成熟：宜保持土壤湿润，避免干湿交替，土壤含水量应为土壤最大持水量的60%～70%。\n"
        u"        "},
    {u"化学除草",
        u"\n"
        u"            芽前除草：\n"
        u"                播种后2 d内，每666.7 ㎡用81.5 %乙草胺80 ml～100 ml兑水40 L～50 L稀释，选用喷药机或农业植保无人机进行土壤喷雾。\n"
        u"            芽后除草：\n"
        u"                防除一年生禾本科杂草宜选用高效氟吡甲禾灵等适合花生的选择性除草剂，用喷药机或农业植保无人机进行茎叶喷雾。                        \n"
        u"        "},
    {u"生长调控",
        u"\n"
        u"            在结荚初期，植株高度达40 ㎝以上时，每666.7 ㎡使用15%多效唑可湿性粉剂40 g～50 g兑水40 kg～50 kg、5%烯效唑可湿性粉剂400～800倍液进行茎叶喷雾；\n"
        u"            对植株矮小、长势不良的花生，则用磷酸二氢钾、硝酸钾等肥料进行叶面施肥。\n"
        u"        "},
    {u"病虫防控",
        u"\n"
        u"            宜选用抗青枯病等兼抗品种、采取合理轮作、水肥管理等措施控制病虫害的发生。\n"
        u"            应选用在花生上登记的高效低毒农药品种防治花生白绢病、果腐病等荚果病害和蛴螬、地老虎等地下害虫，\n"
        u"            药剂使用应符合GB/T 8321的要求。\n"
        u"        "},
    {u"收获",
        u"\n"
        u"            当60%以上荚果果壳硬化，网纹清晰，果壳内壁呈铁褐色斑块即可选晴天收获。\n"
        u"            应避免在雨天收获花生，可根据天气预报提前或适当延后收获。\n"
        u"            摘果过程中应避免荚果破损；\n"
        u"            应尽快清洁荚果，用机器或人工去除泥巴、茎叶果针和虫果、霉果、烂果、芽果。            \n"
        u"        "},
    {u"科学干燥",
        u"\n"
        u"            收获后应及时安全干燥，使种子含水量降到10%及以下。\n"
        u"            干燥方式：\n"
        u"                1、自然晾晒：地表温度不能高于42℃，宜采用离地、避雨的晾晒架方式晾晒，不能在水泥地板等温度易升高的物体表面晾晒；\n"
        u"                2、烘干干燥：烘干房或烘干容器的温度低于42℃。\n"
        u"        "},
    {u"检测",
        u"\n"
        u"            包装前，应检测种子的发芽率、含水量、纯度、净度等指标，种子质量符合GB 4407.2 经济作物种子 第2部分：油料类的要求；\n"
        u"        "},
    {u"包装",
        u"\n"
        u"            用防水、密闭包装袋包装，包装袋内外标签符合种子法等法律法规要求。\n"
        u"            1、带壳包装：按每袋10 ㎏等规格包装。\n"
        u"            2、种仁包装：包装前先脱壳，应选用对种子无损伤的机器或人工脱壳，以保证花生种子的活力。按每袋5 ㎏等规格包装。\n"
        u"        "},
    {u"存放",
        u"\n"
        u"            存放地点应无鼠害、空气干燥，空气温度应稳定在20 ℃及以下，存放时间应在6个月以内。\n"
        u"        "},
});
// clang-format on

// The text of that name, looked up when the program is built: a name that no row of
// 技术主题表 has does not compile.
consteval const 技术主题& 主题(std::u16string_view name)
{
    for (const 技术主题& t : 技术主题表)
        if (std::u16string_view(t.名称.utf16(), static_cast<std::size_t>(t.名称.size())) == name)
            return t;
    throw "no stage text of that name";
}
