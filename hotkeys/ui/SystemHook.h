// SPDX-License-Identifier: MIT
#pragma once

#include "hook/HookRecord.h"
#include "hotkeys/HookSwitch.h"
#include "platform/SharedRecord.h"

#include <optional>
#include <string>

namespace platform {
class KeyboardHookHost;
}

namespace hotkeys::ui {

// Installs libqxhook's KeyboardProc through the desktop's hook host, and publishes the record
// that tells the hook where to post.
class SystemHook : public HookBackend
{
public:
    explicit SystemHook(platform::KeyboardHookHost& host) : m_host(host) {}

    std::optional<HookHandle> install() override;
    void remove(HookHandle handle) override;
    void release() override;

    // Writes the record to "fm.tmp" in directory and publishes it as the current user's
    // "fm_data". Returns the reason when the record cannot be published (the hook then
    // reports nothing).
    std::optional<std::string> publishRecord(const hook::HookRecord& record,
                                             const std::string& directory);

private:
    platform::KeyboardHookHost& m_host;
    std::optional<platform::SharedRecord> m_record;
};

} // namespace hotkeys::ui
