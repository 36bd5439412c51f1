// SPDX-License-Identifier: MIT
#pragma once

#include "clipboard/ui/ClipboardDesktop.h"
#include "platform/Clipboard.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A clipboard whose other applications are scripted by the test: pendingCopy is what an
// application puts on the clipboard once the program waits for it.
class ScriptedClipboard final : public platform::Clipboard
{
public:
    std::string text() override
    {
        ++reads;
        return content;
    }
    bool markedSecret() override { return secret; }
    bool setText(const std::string& t, Content) override
    {
        content = t;
        ours = true;
        secret = false;
        writes.push_back(t);
        return true;
    }
    platform::ClipboardSnapshot save() override
    {
        platform::ClipboardSnapshot snapshot;
        snapshot.hadOwner = true;
        snapshot.text = content;
        return snapshot;
    }
    bool restore(const platform::ClipboardSnapshot& snapshot) override
    {
        content = snapshot.text;
        ours = true;
        return true;
    }
    bool ownedByUs() const override { return ours; }
    Serial foreignOwnerChanges() const override { return serial; }
    bool waitForForeignOwner(Serial since, std::chrono::milliseconds) override
    {
        ++waits;
        if (pendingCopy) {
            applicationCopies(*pendingCopy);
            pendingCopy.reset();
        }
        return serial > since;
    }
    bool waitForFetched(std::chrono::milliseconds, std::chrono::milliseconds) override
    {
        return true;
    }
    bool everyChangeIsACopy() const override { return changesAreCopies; }

    // Another application takes the clipboard with text, as a copy does.
    void applicationCopies(const std::string& t, bool markSecret = false)
    {
        content = t;
        ours = false;
        secret = markSecret;
        ++serial;
        emit ownerChanged(false);
    }

    // The owning application exits; its text goes with it.
    void applicationExits()
    {
        content.clear();
        secret = false;
        emit ownerGone();
    }

    std::string content;
    bool ours = false;
    bool secret = false;
    Serial serial = 0;
    std::optional<std::string> pendingCopy;
    int reads = 0;
    int waits = 0;
    std::vector<std::string> writes;
    // The desktop shows no copy keys (Wayland).
    bool changesAreCopies = false;
};

// Records what the clipboard manager asks of the desktop.
class RecordingDesktop final : public clipboard::ui::ClipboardDesktop
{
public:
    struct Paste
    {
        std::optional<WindowId> target;
        std::string text;
        bool operator==(const Paste&) const = default;
    };

    std::optional<WindowId> activeWindow() override { return active; }
    // Activates at once, as a window manager that grants every request.
    void activate(WindowId window) override
    {
        activations.push_back(window);
        active = window;
    }
    bool pasteBack(std::optional<WindowId> target, const std::string& text,
                   std::uint32_t inputTime) override
    {
        pastes.push_back(Paste{target, text});
        inputTimes.push_back(inputTime);
        return true;
    }
    std::optional<WindowId> ownWindow(std::uint64_t nativeId) override
    {
        return namesOwnWindows ? std::optional<WindowId>(nativeId) : std::nullopt;
    }

    std::optional<WindowId> active;
    // False: a desktop that does not tell which windows are ours (Wayland).
    bool namesOwnWindows = true;
    std::vector<WindowId> activations;
    std::vector<Paste> pastes;
    // The time of the input that chose each paste's text.
    std::vector<std::uint32_t> inputTimes;
};

} // namespace testsupport
