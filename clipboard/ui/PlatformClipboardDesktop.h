// SPDX-License-Identifier: MIT
#pragma once

#include "clipboard/ui/ClipboardDesktop.h"

#include <chrono>
#include <functional>
#include <string>

namespace platform {
class Clipboard;
class ForegroundWindow;
class SyntheticKeys;
} // namespace platform

namespace clipboard::ui {

// The paste hot key on the desktop's own services.
class PlatformClipboardDesktop final : public ClipboardDesktop
{
public:
    // How long the window manager has to give the foreground back.
    static constexpr std::chrono::milliseconds kActivateTimeout{1000};
    // The application has fetched the text once it asked for nothing more for this long.
    static constexpr std::chrono::milliseconds kFetchQuiet{30};
    static constexpr std::chrono::milliseconds kFetchTimeout{1000};

    // terminalClasses: the user's list of further terminals, read at each paste.
    PlatformClipboardDesktop(platform::Clipboard& clipboard, platform::Clipboard& primary,
                             platform::SyntheticKeys& keys, platform::ForegroundWindow& foreground,
                             std::function<std::string()> terminalClasses);

    std::optional<WindowId> activeWindow() override;
    void activate(WindowId window) override;
    std::optional<WindowId> ownWindow(std::uint64_t nativeId) override;
    bool pasteBack(std::optional<WindowId> target, const std::string& text,
                   std::uint32_t inputTime) override;

private:
    platform::Clipboard& m_clipboard;
    platform::Clipboard& m_primary;
    platform::SyntheticKeys& m_keys;
    platform::ForegroundWindow& m_foreground;
    std::function<std::string()> m_terminalClasses;
};

} // namespace clipboard::ui
