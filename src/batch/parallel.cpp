#include "batch/parallel.h"

#include <algorithm>
#include <system_error>
#include <utility>

分批计算::分批计算(const 批表头& header, 交付 deliver, unsigned threads) : 头_(header), 交_(std::move(deliver))
{
    for (unsigned i = 0; i < threads; ++i) {
        try {
            工_.emplace_back([this] { 干(); });
        } catch (const std::system_error&) {
            break; // fewer workers, or none: the rows are then computed here
        }
    }
    上限_ = 4 * 工_.size();
}

分批计算::~分批计算()
{
    {
        const std::lock_guard lock(锁_);
        停_ = true;
    }
    有活_.notify_all();
    for (std::thread& t : 工_)
        t.join();
}

unsigned 分批计算::默认线程数()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0 : std::min(cores - 1, 8u);
}

void 分批计算::加(std::vector<格> row, int rowNumber)
{
    if (工_.empty()) {
        交_(计算地块(头_, row, rowNumber));
        return;
    }
    if (!当前_)
        当前_ = std::make_shared<批>();
    当前_->行.emplace_back(rowNumber, std::move(row));
    if (当前_->行.size() == 批长)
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
    {
        const std::lock_guard lock(锁_);
        待算_.push_back(当前_);
    }
    在途_.push_back(std::move(当前_));
    有活_.notify_one();
    取回(上限_);
}

// Delivers the finished batches at the front; while more than keep are under way, waits
// for the first of them.
void 分批计算::取回(size_t keep)
{
    for (;;) {
        std::shared_ptr<批> front;
        {
            std::unique_lock lock(锁_);
            if (在途_.empty())
                return;
            if (在途_.size() > keep)
                有果_.wait(lock, [this] { return 在途_.front()->完; });
            else if (!在途_.front()->完)
                return;
            front = std::move(在途_.front());
        }
        在途_.pop_front();
        if (front->错)
            std::rethrow_exception(front->错);
        for (const 地块结果& r : front->果)
            交_(r);
    }
}

void 分批计算::干()
{
    for (;;) {
        std::shared_ptr<批> b;
        {
            std::unique_lock lock(锁_);
            有活_.wait(lock, [this] { return 停_ || !待算_.empty(); });
            if (停_)
                return;
            b = std::move(待算_.front());
            待算_.pop_front();
        }
        try {
            b->果.reserve(b->行.size());
            for (const auto& [number, row] : b->行)
                b->果.push_back(计算地块(头_, row, number));
            b->行 = {};
        } catch (...) {
            b->错 = std::current_exception();
        }
        {
            const std::lock_guard lock(锁_);
            b->完 = true;
        }
        有果_.notify_all();
    }
}
