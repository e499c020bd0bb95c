#pragma once
// For the rest of a scope, files are opened with the rights of the user "nobody" when the tests
// run as the superuser, who may write into read-only folders and files; nothing changes for
// any other user. Paths the test means nobody to reach must be open to others to traverse.

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

class Unprivileged {
public:
    Unprivileged() {
        if (::geteuid() != 0)
            return;
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) {
            ADD_FAILURE() << "no user nobody";
            return;
        }
        dropped_ = ::setegid(nobody->pw_gid) == 0 && ::seteuid(nobody->pw_uid) == 0;
        EXPECT_TRUE(dropped_);
    }
    ~Unprivileged() {
        if (dropped_ && (::seteuid(0) != 0 || ::setegid(0) != 0))
            ADD_FAILURE() << "the superuser's rights could not be restored";
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

private:
    bool dropped_ = false;
};
