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
    using 做法 = std::function<void(件&)>;

    // threads 0 (or none could be started): each item is done at once, in 交.
    有序工作(unsigned threads, 做法 work) : 做_(std::move(work))
    {
        for (unsigned i = 0; i < threads; ++i) {
            try {
                工_.emplace_back([this] { 干(); });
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
        for (std::thread& t : 工_)
            t.join();
    }
    有序工作(const 有序工作&) = delete;
    有序工作& operator=(const 有序工作&) = delete;

    size_t 线程数() const { return 工_.size(); }

    // The next item; a fault of its work comes back from the 取 that reaches it.
    void 交(std::shared_ptr<件> item)
    {
        auto n = std::make_shared<节>();
        n->物 = std::move(item);
        if (工_.empty()) {
            做(*n);
            n->完 = true;
            序_.push_back(std::move(n));
            return;
        }
        {
            const std::lock_guard lock(锁_);
            待做_.push_back(n);
        }
        序_.push_back(std::move(n));
        有活_.notify_one();
    }

    // Gives the finished items at the front to deliver, in order; while more than keep are
    // under way, waits for the first of them.
    void 取(size_t keep, const std::function<void(件&)>& deliver)
    {
        while (!序_.empty()) {
            {
                std::unique_lock lock(锁_);
                if (序_.size() > keep)
                    有果_.wait(lock, [this] { return 序_.front()->完; });
                else if (!序_.front()->完)
                    return;
            }
            const std::shared_ptr<节> n = std::move(序_.front());
            序_.pop_front();
            if (n->错)
                std::rethrow_exception(n->错);
            deliver(*n->物);
        }
    }

private:
    struct 节 {
        std::shared_ptr<件> 物;
        bool 完 = false; // under 锁_
        std::exception_ptr 错;
    };

    void 做(节& n)
    {
        try {
            做_(*n.物);
        } catch (...) {
            n.错 = std::current_exception();
        }
    }

    void 干()
    {
        for (;;) {
            std::shared_ptr<节> n;
            {
                std::unique_lock lock(锁_);
                有活_.wait(lock, [this] { return 停_ || !待做_.empty(); });
                if (停_)
                    return;
                n = std::move(待做_.front());
                待做_.pop_front();
            }
            做(*n);
            {
                const std::lock_guard lock(锁_);
                n->完 = true;
            }
            有果_.notify_all();
        }
    }

    做法 做_;
    std::deque<std::shared_ptr<节>> 序_; // the caller's, in order
    std::mutex 锁_;
    std::condition_variable 有活_, 有果_;
    std::deque<std::shared_ptr<节>> 待做_; // under 锁_
    bool 停_ = false;                     // under 锁_
    std::vector<std::thread> 工_;
};
