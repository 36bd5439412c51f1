// SPDX-License-Identifier: MIT
// Stands in for the desktop under the hook procedures: records what they post and hand on,
// reports the key state a test sets, and reads a real shared record under a name of the
// test's own.
#include "tests/hook/RecordingHookShim.h"

#include "platform/HookShim.h"
#include "platform/SharedRecord.h"

namespace testsupport {

RecordingHookShim& RecordingHookShim::instance()
{
    static RecordingHookShim shim;
    return shim;
}

void RecordingHookShim::reset()
{
    posts.clear();
    nextCalls.clear();
    keysDown.clear();
    recordReads = 0;
}

} // namespace testsupport

namespace platform::hookshim {

void postMessage(std::uint32_t window, unsigned message, std::uintptr_t wParam,
                 std::intptr_t lParam)
{
    testsupport::RecordingHookShim::instance().posts.push_back({window, message, wParam, lParam});
}

short asyncKeyState(int virtualKey)
{
    return testsupport::RecordingHookShim::instance().keysDown.count(virtualKey)
               ? static_cast<short>(0x8000)
               : 0;
}

bool readRecord(const char*, void* out, std::size_t size)
{
    auto& shim = testsupport::RecordingHookShim::instance();
    ++shim.recordReads;
    return SharedRecord::read(shim.recordName, out, size);
}

long callNextHook(std::uint32_t hook, int code, std::uintptr_t wParam, std::intptr_t lParam)
{
    testsupport::RecordingHookShim::instance().nextCalls.push_back({hook, code, wParam, lParam});
    return testsupport::RecordingHookShim::kNextResult;
}

void setThreadKeyState(const KeyState*) {}

} // namespace platform::hookshim
