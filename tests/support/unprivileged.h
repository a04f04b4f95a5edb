#pragma once
// Tests of read-only folders run as root here, where permission bits do not bind.

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/fsuid.h>
#endif

// Permission bits do not bind root. While this lives, file access runs under the
// file-system user id of "nobody", which drops root's override of them. On Windows a
// folder's read-only attribute does not keep files from being made in it, so there the
// read-only cases do not apply (权限生效 is false).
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
    bool 权限生效() const
    {
#ifdef Q_OS_WIN
        return false;
#elif defined(__linux__)
        return geteuid() != 0 || 降权_;
#else
        return geteuid() != 0;
#endif
    }

private:
    bool 降权_ = false;
};
