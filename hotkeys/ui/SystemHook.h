// SPDX-License-Identifier: MIT
#pragma once

#include "hook/HookRecord.h"
#include "hotkeys/HookSwitch.h"
#include "platform/SharedRecord.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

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
    void refresh() override;

    // What the installed hook keeps from terminals, asked at every installation and refresh:
    // the virtual keys of our Ctrl chords, and the user's list of terminal classes.
    struct TerminalChords
    {
        std::vector<int> ctrlKeys;
        std::string userTerminals;
    };
    void keepFromTerminals(std::function<TerminalChords()> chords) { m_chords = std::move(chords); }

    // Writes the record to "fm.tmp" in directory and publishes it as the current user's
    // "fm_data". Returns the reason when the record cannot be published (the hook then
    // reports nothing).
    std::optional<std::string> publishRecord(const hook::HookRecord& record,
                                             const std::string& directory);

private:
    void applyChords();

    platform::KeyboardHookHost& m_host;
    std::optional<platform::SharedRecord> m_record;
    std::function<TerminalChords()> m_chords;
};

} // namespace hotkeys::ui
