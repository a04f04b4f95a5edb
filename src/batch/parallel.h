#pragma once
// The plots of a sheet computed on worker threads while the sheet is still being read: rows
// are handed over in batches, and the results come back in row order, on the thread that
// hands the rows over (the one that writes the output). At most a few batches per worker
// are under way, so memory stays flat however long the sheet.

#include "batch/batch.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class 分批计算 {
public:
    using 交付 = std::function<void(const 地块结果&)>;
    // threads 0: each row is computed at once, on the caller's thread.
    分批计算(const 批表头& header, 交付 deliver, unsigned threads);
    ~分批计算();
    分批计算(const 分批计算&) = delete;
    分批计算& operator=(const 分批计算&) = delete;

    // The next row and its number in the sheet; results of earlier rows may be delivered
    // meanwhile. A failure of a computation or of the delivery is thrown here or from 完成.
    void 加(std::vector<格> row, int rowNumber = 0);
    // Delivers all that is left.
    void 完成();

    // The workers for this machine: one per core beside the reading thread, at most eight.
    static unsigned 默认线程数();

private:
    struct 批 {
        std::vector<std::pair<int, std::vector<格>>> 行;
        std::vector<地块结果> 果;
        bool 完 = false; // under 锁_
        std::exception_ptr 错;
    };
    void 交出();
    void 取回(size_t keep);
    void 干();

    static constexpr size_t 批长 = 64;
    const 批表头& 头_;
    交付 交_;
    std::mutex 锁_;
    std::condition_variable 有活_, 有果_;
    std::deque<std::shared_ptr<批>> 待算_; // under 锁_
    bool 停_ = false;                      // under 锁_
    std::deque<std::shared_ptr<批>> 在途_;  // the caller's, in row order
    std::shared_ptr<批> 当前_;
    size_t 上限_ = 0;
    std::vector<std::thread> 工_;
};
