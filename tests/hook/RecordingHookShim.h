// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

// Every field is public, so tests set keysDown and recordName and read posts, nextCalls and
// recordReads directly; reset() clears all of them except recordName.
class RecordingHookShim
{
public:
    struct Post
    {
        std::uint32_t window;
        unsigned message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
    };
    struct NextCall
    {
        std::uint32_t hook;
        int code;
        std::uintptr_t wParam;
        std::intptr_t lParam;
    };
    // callNextHook returns this value for every call, so a test can check that a hook procedure
    // passed the next hook's result on unchanged.
    static constexpr long kNextResult = 77;

    static RecordingHookShim& instance();
    void reset();

    // readRecord ignores the name it is given and reads the shared record under this name instead.
    std::string recordName = "fm_data_test";
    std::set<int> keysDown;
    std::vector<Post> posts;
    std::vector<NextCall> nextCalls;
    int recordReads = 0;
};

} // namespace testsupport
