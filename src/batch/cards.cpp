/*
 * Builds the callback that prints a batch's finished plots as one PDF, a card for each plot. It
 * returns nothing on success, and otherwise the path followed by the reason, or by the note that
 * the run was cancelled, in brackets.
 */
#include "batch/cards.h"

#include "batch/output.h"
#include "form/memory_form.h"
#include "print/document.h"
#include "print/print_render.h"

#include <QDate>
#include <QDir>

卡片回调 卡片写者(const QString& path, const std::atomic<bool>* cancel)
{
    // The path is copied, but cancel stays a bare pointer, so the flag must outlive the callback.
    return [path, cancel](const std::vector<地块结果>& plots) -> std::optional<QString> {
        const QDate today = QDate::currentDate();
        清理批残留(path);
        // Throwing here is the way out of 写PDF on cancel; a null flag means no cancelling.
        const 稿件 cards{plots.size(), [&plots, today, cancel](size_t i) {
                             if (cancel && cancel->load(std::memory_order_relaxed))
                                 throw 写出取消{};
                             const 内存表单 form(plots[i].字段);
                             return 打印稿之(form, plots[i].报告, today, &plots[i].推荐);
                         }};
        try {
            if (const std::optional<QString> why = 写PDF(cards, path))
                return QDir::toNativeSeparators(path) + QStringLiteral("（") + *why + QStringLiteral("）");
        } catch (const 写出取消&) {
            return QDir::toNativeSeparators(path) + QStringLiteral("（已取消）");
        }
        return std::nullopt;
    };
}
