/*
 * Holds the fixed parts of the user guide and builds the About text. The guide is kept as two
 * static character arrays seen through views, so using them copies nothing; the second part
 * resumes at section four.
 */
#include "content/help.h"

#include "shell/identity.h"

namespace {

// Line 7 ends with four spaces.
// clang-format off
constexpr char16_t 帮助前文[] =
    u"\n"
    u"一、主要功能\n"
    u"    为花生良种种子生产提供技术指导。\n"
    u"    根据土壤肥力测定值和种子生产的要求，对花生种植、收获、晾晒、加工和包装、检测和存放等栽培和生产措施给予具体建议。\n"
    u"    该软件适合从事花生良种繁殖销售的种子公司或个人参考。\n"
    u"二、操作步骤\n"
    u"（一）输入参数\n"
    u"    第一次使用该软件时，启动软件时会在电脑上创建一个文件夹，用于存放备份文件。    \n"
    u"    首先在界面上输入各参数内容。\n"
    u"    输入后，单击任一功能按钮，软件会自动保存输入的数据，并在下次启动软件时，自动恢复上一次输入的数据。\n"
    u"    因此，对于同一地块，参数区输入一次就行。参数输入界面与启动界面相同。\n"
    u"（二）导入参数\n"
    u"    可从保存与界面上土壤位置和营养成分等参数一致的电子表格文件中导入单一地块的参数，\n"
    u"    单击菜单栏上的“恢复到初始值”按钮可以让界面显示软件预设的土壤养分临界值。\n"
    u"（三）查询花生栽培技术要点\n"
    u"    单击技术要点区的一个按钮，就能在信息文本框中看到相关信息。逐一说明如下：\n";

constexpr char16_t 帮助后文[] =
    u"（四）帮助、关于和退出\n"
    u"    单击“帮助”按钮可在信息文本框中显示本帮助信息，\n"
    u"    单击“关于”按钮可在信息文本框中显示本软件的基本信息，\n"
    u"    单击“退出”按钮或右上角关闭符号可退出该软件。";
// clang-format on

} // namespace

// The header's extern declaration gives these constants external linkage; without that include,
// constexpr would keep them local to this file.
constexpr QStringView 帮助开头 = 帮助前文;
constexpr QStringView 帮助结尾 = 帮助后文;

const QString& abouttext()
{
    using namespace Qt::StringLiterals;
    // Built on the first call and kept, so the returned reference stays valid.
    static const QString text =
        u"\n软件名称："_s + app_name + u"\n简称："_s + app_abbr + u"\n版本号：V1.0\n"_s;
    return text;
}

