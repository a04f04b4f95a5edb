#pragma once
// Tests of read-only folders run as root here, where permission bits do not bind.

#include <unistd.h>
#ifdef __linux__
#include <sys/fsuid.h>
#endif

// Permission bits do not bind root. While this lives, file access runs under the
// file-system user id of "nobody", which drops root's override of them.
class 无特权 {
public:
    无特权()
    {
#ifdef __linux__
        if (geteuid() == 0) {
            setfsgid(65534);
            setfsuid(65534);
            降权_ = true;
        }
#endif
    }
    ~无特权()
    {
#ifdef __linux__
        if (降权_) {
            setfsuid(0);
            setfsgid(0);
        }
#endif
    }
    无特权(const 无特权&) = delete;
    无特权& operator=(const 无特权&) = delete;
    bool 权限生效() const { return geteuid() != 0 || 降权_; }

private:
    bool 降权_ = false;
};
