#pragma once
// For the rest of a scope the process is a member of one more group, as a user of that group
// is: with Unprivileged (opened after it, so that it ends first), the superuser's tests act as
// the user nobody in that group.

#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

class GroupMember {
public:
    explicit GroupMember(gid_t group) : groups_(size_t(::getgroups(0, nullptr))) {
        EXPECT_GE(::getgroups(int(groups_.size()), groups_.data()), 0);
        std::vector<gid_t> more = groups_;
        more.push_back(group);
        EXPECT_EQ(::setgroups(more.size(), more.data()), 0);
    }
    ~GroupMember() { EXPECT_EQ(::setgroups(groups_.size(), groups_.data()), 0); }
    GroupMember(const GroupMember&) = delete;
    GroupMember& operator=(const GroupMember&) = delete;

private:
    std::vector<gid_t> groups_;
};
