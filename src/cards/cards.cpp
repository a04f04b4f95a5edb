/*
 * Builds the callback that prints a run's plots as cards in one PDF. The PDF writer gets the
 * number of plots and a function from index to card, and each card is laid out from a form holding
 * that plot's fields. The callback returns nothing on success and otherwise a failure with text
 * for the user.
 */
#include "cards/cards.h"

#include "batch/output.h"
#include "form/memory_form.h"
#include "form/numbers.h"
#include "print/document.h"
#include "print/print_render.h"
#include "shell/native_file.h"

#include <QDate>
#include <QDir>

卡片回调 卡片写者(const QString& path, const std::atomic<bool>* cancel)
{
    // The path is copied into the callback but cancel is kept as a pointer, so the flag must
    // outlive the callback.
    return [path, cancel](const std::vector<地块结果>& plots, const QString& sampleHeading) -> std::optional<卡片失败> {
        const QDate today = QDate::currentDate();
        const QString sample = 去空白(sampleHeading).isEmpty() ? QStringLiteral("样品") : 去空白(sampleHeading);
        清理批残留(path);
        const 稿件 cards{plots.size(), [&plots, &sample, today, cancel](size_t i) {
                             // Throwing is how a cancel gets out of the PDF writer; the handler
                             // below turns it into an ordinary failure result.
                             if (cancel && cancel->load(std::memory_order_relaxed))
                                 throw 写出取消{};
                             const 内存表单 form(plots[i].字段);
                             打印稿 card = 打印稿之(form, plots[i].报告, today, &plots[i].推荐);
                             if (已填(plots[i].样品.显示()))
                                 card.样品 = sample + u'：' + 去空白(plots[i].样品.显示());
                             return card;
                         }};
        const QString file = QDir::toNativeSeparators(path);
        try {
            // The pages go to the run's temporary file as they are made.
            if (!写出PDF(cards, path, A4版式(), 批临时名))
                return 卡片失败{file + QStringLiteral("（无法生成PDF内容）")};
        } catch (const 写出取消&) {
            return 卡片失败{file + QStringLiteral("（已取消）")};
        } catch (const 替换失败& e) {
            // After the rename the cards are in place; only their folder's sync failed.
            if (e.步 == 替换失败::步骤::同步文件夹)
                return 卡片失败{e.说明(), true};
            return 卡片失败{file + QStringLiteral("（") + e.说明() + QStringLiteral("）")};
        }
        return std::nullopt;
    };
}
