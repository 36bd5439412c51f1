// SPDX-License-Identifier: MIT
#include "hotkeys/ui/HotKeyCommands.h"

#include "hotkeys/HookSwitch.h"
#include "hotkeys/HotKeyNames.h"
#include "platform/Logging.h"

namespace hotkeys::ui {
namespace {

// The trailing space separates the verb from the hot key's name.
constexpr std::string_view kHotKeyVerb = "hotkey ";

} // namespace

HotKeyCommands::HotKeyCommands(const HookSwitch& hook, const base::Preferences& preferences,
                               Post post)
    : m_hook(hook), m_preferences(preferences), m_post(std::move(post))
{
}

HotKeyCommands::~HotKeyCommands() = default;

std::optional<std::string> HotKeyCommands::listen(const std::string& path)
{
    std::string error;
    // The server answers each line it receives with the string handle returns.
    m_server = platform::CommandServer::listen(
        path, [this](const std::string& line) { return handle(line); }, error);
    if (!m_server)
        return error;
    qCInfo(lcHook) << "hot key commands on" << path.c_str();
    return std::nullopt;
}

std::string HotKeyCommands::request(const std::string& name)
{
    // For example, request("x") gives "hotkey x", which handle takes apart again.
    return std::string(kHotKeyVerb) + name;
}

std::string HotKeyCommands::handle(const std::string& request)
{
    // rfind at position 0 is a prefix test: only lines beginning with "hotkey " are accepted.
    if (request.rfind(kHotKeyVerb, 0) != 0)
        return "unknown request";
    // "hotkey " with nothing after it gives an empty name, which findHotKey then judges.
    const std::string name = request.substr(kHotKeyVerb.size());
    const std::optional<NamedHotKey> key = findHotKey(name);
    if (!key)
        return "unknown hot key \"" + name + "\"; the hot keys are: " + hotKeyNameList();
    // As the hook: a hook that is not installed reports no key.
    if (!m_hook.installed()) {
        qCInfo(lcHook) << "hot key command" << name.c_str() << "while the hook is off";
        return "off";
    }
    // postFor derives the message and its parameters from the key and preferences, matching what
    // the hook itself posts.
    const HotKeyPost post = postFor(*key, m_preferences);
    qCInfo(lcHook) << "hot key command" << name.c_str();
    m_post(post.message, post.wParam, post.lParam);
    return "ok";
}

} // namespace hotkeys::ui
