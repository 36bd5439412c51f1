// SPDX-License-Identifier: MIT
#include "platform/TerminalWindows.h"

#include "platform/ForegroundWindow.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace platform {
namespace {

using Known = std::pair<std::string_view, TerminalPaste>;

constexpr auto kClipboard = TerminalPaste::ClipboardCtrlShiftV;
constexpr auto kPrimary = TerminalPaste::PrimaryShiftInsert;

// The terminal emulators, by the lower-cased WM_CLASS they set on X11 and the app id they
// give their windows on Wayland (often a reverse domain name).
constexpr std::array kKnown{
    Known{"xterm", kPrimary},
    Known{"uxterm", kPrimary},
    Known{"urxvt", kPrimary},
    Known{"rxvt", kPrimary},
    Known{"rxvt-unicode", kPrimary},
    Known{"urxvt-unicode", kPrimary},
    Known{"aterm", kPrimary},
    Known{"eterm", kPrimary},
    Known{"mlterm", kPrimary},
    Known{"gnome-terminal", kClipboard},
    Known{"gnome-terminal-server", kClipboard},
    Known{"org.gnome.terminal", kClipboard},
    Known{"org.gnome.console", kClipboard},
    Known{"kgx", kClipboard},
    Known{"org.gnome.ptyxis", kClipboard},
    Known{"xfce4-terminal", kClipboard},
    Known{"konsole", kClipboard},
    Known{"org.kde.konsole", kClipboard},
    Known{"yakuake", kClipboard},
    Known{"terminator", kClipboard},
    Known{"tilix", kClipboard},
    Known{"com.gexperts.tilix", kClipboard},
    Known{"kitty", kClipboard},
    Known{"alacritty", kClipboard},
    Known{"lxterminal", kClipboard},
    Known{"mate-terminal", kClipboard},
    Known{"qterminal", kClipboard},
    Known{"sakura", kClipboard},
    Known{"terminology", kClipboard},
    Known{"guake", kClipboard},
    Known{"tilda", kClipboard},
    Known{"st", kClipboard},
    Known{"st-256color", kClipboard},
    Known{"roxterm", kClipboard},
    Known{"termite", kClipboard},
    Known{"wezterm", kClipboard},
    Known{"org.wezfurlong.wezterm", kClipboard},
    Known{"deepin-terminal", kClipboard},
    Known{"io.elementary.terminal", kClipboard},
    Known{"cool-retro-term", kClipboard},
    Known{"com.mitchellh.ghostty", kClipboard},
    Known{"com.raggesilver.blackbox", kClipboard},
    Known{"tabby", kClipboard},
    Known{"hyper", kClipboard},
    Known{"x-terminal-emulator", kClipboard},
    // Wayland-only terminals and the app ids that differ from the X11 class.
    Known{"foot", kClipboard},
    Known{"footclient", kClipboard},
    Known{"org.codeberg.dnkl.foot", kClipboard},
    Known{"app.devsuite.ptyxis", kClipboard},
    Known{"org.kde.yakuake", kClipboard},
    Known{"org.xfce.terminal", kClipboard},
    Known{"com.system76.cosmicterm", kClipboard},
    Known{"rio", kClipboard},
    Known{"contour", kClipboard},
    Known{"org.contourterminal.contour", kClipboard},
    Known{"havoc", kClipboard},
};

std::string lower(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

bool isSeparator(char c)
{
    return c == ',' || std::isspace(static_cast<unsigned char>(c));
}

} // namespace

TerminalWindows::TerminalWindows(std::string_view userList)
{
    std::size_t at = 0;
    while (at < userList.size()) {
        while (at < userList.size() && isSeparator(userList[at]))
            ++at;
        std::size_t end = at;
        while (end < userList.size() && !isSeparator(userList[end]))
            ++end;
        std::string entry = lower(userList.substr(at, end - at));
        at = end;
        if (entry.empty())
            continue;
        TerminalPaste paste = kClipboard;
        constexpr std::string_view kPrimarySuffix = ":primary";
        if (entry.size() > kPrimarySuffix.size() && entry.ends_with(kPrimarySuffix)) {
            entry.resize(entry.size() - kPrimarySuffix.size());
            paste = kPrimary;
        }
        m_user.push_back({std::move(entry), paste});
    }
}

std::optional<TerminalPaste> TerminalWindows::paste(std::string_view instance,
                                                    std::string_view wmClass) const
{
    const std::string names[] = {lower(instance), lower(wmClass)};
    auto named = [&](std::string_view name) {
        return !name.empty() && (name == names[0] || name == names[1]);
    };
    // The user's word comes first: it may also say how a known terminal pastes.
    for (const Entry& entry : m_user) {
        if (named(entry.name))
            return entry.paste;
    }
    for (const auto& [known, paste] : kKnown) {
        if (named(known))
            return paste;
    }
    return std::nullopt;
}

std::optional<TerminalPaste> terminalPasteOf(ForegroundWindow& windows, std::uint64_t window,
                                             std::string_view userList)
{
    const ForegroundWindow::WindowClass windowClass = windows.windowClass(window);
    return TerminalWindows(userList).paste(windowClass.instance, windowClass.name);
}

} // namespace platform
