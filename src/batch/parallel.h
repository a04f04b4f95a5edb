#pragma once
// The plots of a sheet computed on worker threads while the sheet is still being read: rows
// are handed over in batches, and the results come back in row order, on the thread that
// hands the rows over (the one that writes the output). At most a few batches per worker
// are under way, so memory stays flat however long the sheet.

#include "batch/batch.h"
#include "shell/ordered_work.h"
#include "shell/processors.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class 分批计算 {
public:
    using 交付 = std::function<void(地块结果&)>;
    // What the worker does with a result after the run, with the result's place in the
    // sequence of rows added (from 0): the output's row made beside the computation.
    using 备办 = std::function<void(地块结果&, long long place)>;
    // threads 0: each row is computed at once, on the caller's thread.
    分批计算(const 批表头& header, 交付 deliver, unsigned threads, 备办 prepare = {});
    分批计算(const 分批计算&) = delete;
    分批计算& operator=(const 分批计算&) = delete;

    // The next row and its number in the sheet; results of earlier rows may be delivered
    // meanwhile. A failure of a computation or of the delivery is thrown here or from 完成.
    void 加(std::vector<格> row, int rowNumber = 0);
    // Delivers all that is left.
    void 完成();

    // The workers for this process: one per processor it may run on (可用处理器数), at most
    // eight; none on one processor. The reading thread waits on them much of the time, and
    // a worker that another program holds up is made good by the others.
    static unsigned 默认线程数();

private:
    struct 批 {
        std::vector<std::pair<int, std::vector<格>>> 行;
        std::vector<地块结果> 果;
        long long 起 = 0; // the place of its first row
        // Results delivered before, dropped by the worker that takes this batch: what a
        // plot holds is freed off the thread that reads and writes.
        std::vector<std::vector<地块结果>> 弃;
    };
    void 算(批& b) const;
    void 交出();
    void 取回(size_t keep);

    static constexpr size_t 批长 = 64;
    const 批表头& 头_;
    交付 交_;
    备办 备_;
    long long 已加_ = 0;
    std::shared_ptr<批> 当前_;
    std::vector<std::vector<地块结果>> 已交_; // delivered, for the next batch to drop
    size_t 上限_ = 0;
    有序工作<批> 工作_; // last: its workers stop before the rest goes
};
