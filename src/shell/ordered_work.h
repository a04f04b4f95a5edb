#pragma once
// Work done on a few threads and taken back in the order it was handed over: the plots of a
// sheet (batch/parallel.h), the pieces of a deflate stream (xlsx/writer.cpp). The caller
// hands items over one after another and takes the finished ones from the front; it bounds
// how many are under way, so that memory stays flat however long the input.

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

template <class 件>
class 有序工作 {
public:
    using 工作函数 = std::function<void(件&)>;

    // threads 0 (or none could be started): each item is done at once, in 交.
    有序工作(unsigned threads, 工作函数 work) : 工作函数_(std::move(work))
    {
        for (unsigned i = 0; i < threads; ++i) {
            try {
                工人_.emplace_back([this] { 工人循环(); });
            } catch (const std::system_error&) {
                break; // fewer workers, or none
            }
        }
    }
    ~有序工作()
    {
        {
            const std::lock_guard lock(锁_);
            停_ = true;
        }
        有活_.notify_all();
        for (std::thread& t : 工人_)
            t.join();
    }
    有序工作(const 有序工作&) = delete;
    有序工作& operator=(const 有序工作&) = delete;

    size_t 线程数() const { return 工人_.size(); }

    // The next item; a fault of its work comes back from the 取 that reaches it.
    void 交(std::shared_ptr<件> item)
    {
        auto n = std::make_shared<条目>();
        n->内容 = std::move(item);
        if (工人_.empty()) {
            完成一件(*n);
            n->已完成 = true;
            次序_.push_back(std::move(n));
            return;
        }
        {
            const std::lock_guard lock(锁_);
            待做_.push_back(n);
        }
        次序_.push_back(std::move(n));
        有活_.notify_one();
    }

    // Gives the finished items at the front to deliver, in order; while more than keep are
    // under way, waits for the first of them.
    void 取(size_t keep, const std::function<void(件&)>& deliver)
    {
        while (!次序_.empty()) {
            {
                std::unique_lock lock(锁_);
                if (次序_.size() > keep)
                    有果_.wait(lock, [this] { return 次序_.front()->已完成; });
                else if (!次序_.front()->已完成)
                    return;
            }
            const std::shared_ptr<条目> n = std::move(次序_.front());
            次序_.pop_front();
            if (n->异常)
                std::rethrow_exception(n->异常);
            deliver(*n->内容);
        }
    }

private:
    struct 条目 {
        std::shared_ptr<件> 内容;
        bool 已完成 = false; // under 锁_
        std::exception_ptr 异常;
    };

    void 完成一件(条目& n)
    {
        try {
            工作函数_(*n.内容);
        } catch (...) {
            n.异常 = std::current_exception();
        }
    }

    void 工人循环()
    {
        for (;;) {
            std::shared_ptr<条目> n;
            {
                std::unique_lock lock(锁_);
                有活_.wait(lock, [this] { return 停_ || !待做_.empty(); });
                if (停_)
                    return;
                n = std::move(待做_.front());
                待做_.pop_front();
            }
            完成一件(*n);
            {
                const std::lock_guard lock(锁_);
                n->已完成 = true;
            }
            有果_.notify_all();
        }
    }

    工作函数 工作函数_;
    std::deque<std::shared_ptr<条目>> 次序_; // the caller's, in order
    std::mutex 锁_;
    std::condition_variable 有活_, 有果_;
    std::deque<std::shared_ptr<条目>> 待做_; // under 锁_
    bool 停_ = false;                     // under 锁_
    std::vector<std::thread> 工人_;
};
