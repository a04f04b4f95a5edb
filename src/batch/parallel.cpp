#include "batch/parallel.h"

#include <algorithm>
#include <thread>
#include <utility>

分批计算::分批计算(const 批表头& header, 交付 deliver, unsigned threads, 备办 prepare)
    : 头_(header), 交_(std::move(deliver)), 备_(std::move(prepare)), 工作_(threads, [this](批& b) { 算(b); })
{
    上限_ = 2 * 工作_.线程数();
}

unsigned 分批计算::默认线程数()
{
    const unsigned cores = 可用处理器数();
    return cores <= 1 ? 0 : std::min(cores, 8u);
}

void 分批计算::算(批& b) const
{
    b.弃 = {};
    b.果.reserve(b.行.size());
    for (const auto& [number, row] : b.行) {
        b.果.push_back(计算地块(头_, row, number));
        if (备_)
            备_(b.果.back(), b.起 + static_cast<long long>(b.果.size()) - 1);
    }
    b.行 = {};
}

void 分批计算::加(std::vector<格> row, int rowNumber)
{
    if (!当前_) {
        当前_ = std::make_shared<批>();
        当前_->起 = 已加_;
    }
    ++已加_;
    当前_->行.emplace_back(rowNumber, std::move(row));
    // Without workers each row is computed and delivered at once.
    if (当前_->行.size() == (工作_.线程数() == 0 ? 1 : 批长))
        交出();
}

void 分批计算::完成()
{
    if (当前_)
        交出();
    取回(0);
}

void 分批计算::交出()
{
    if (工作_.线程数() > 0)
        当前_->弃 = std::move(已交_);
    已交_.clear();
    工作_.交(std::move(当前_));
    当前_.reset();
    取回(上限_);
}

// Delivers the finished batches at the front; while more than keep are under way, waits
// for the first of them.
void 分批计算::取回(size_t keep)
{
    工作_.取(keep, [this](批& b) {
        for (地块结果& r : b.果)
            交_(r);
        if (工作_.线程数() > 0)
            已交_.push_back(std::move(b.果));
    });
}
