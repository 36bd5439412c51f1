// SPDX-License-Identifier: MIT
#include "platform/Logging.h"

#include "platform/TerminalWindows.h"
#include "platform/x11/TerminalKeyGrab.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>

namespace platform::x11 {
namespace {

// Terminals that keep the grab once they had the focus; the oldest lets go beyond that.
constexpr std::size_t kGrabbedWindows = 32;

bool contains(const std::vector<int>& values, int value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

TerminalKeyGrab::~TerminalKeyGrab() = default; // closing the connection ends its grabs

bool TerminalKeyGrab::open()
{
    std::lock_guard lock(m_mutex);
    if (!m_display)
        m_display = DisplayHandle::open();
    return static_cast<bool>(m_display);
}

int TerminalKeyGrab::connection() const
{
    std::lock_guard lock(m_mutex);
    return m_display ? ConnectionNumber(m_display.get()) : -1;
}

void TerminalKeyGrab::configure(std::vector<int> ctrlKeys, std::string userTerminals)
{
    std::lock_guard lock(m_mutex);
    if (ctrlKeys == m_ctrlKeys && userTerminals == m_userTerminals)
        return;
    ungrabAll();
    m_ctrlKeys = std::move(ctrlKeys);
    m_userTerminals = std::move(userTerminals);
    if (m_ctrlKeys.empty() || !m_display)
        return;
    readKeys();
    if (m_focus != 0 && isTerminal(m_focus))
        grab(m_focus);
    letGo();
}

void TerminalKeyGrab::stop()
{
    std::lock_guard lock(m_mutex);
    ungrabAll();
    m_ctrlKeys.clear();
    m_userTerminals.clear();
    letGo();
}

void TerminalKeyGrab::focusChanged(Window window)
{
    std::lock_guard lock(m_mutex);
    m_focus = window;
    // Asked afresh at every change: a window that is gone leaves its id to the next one,
    // which has none of its grabs.
    if (!m_ctrlKeys.empty() && m_display && window != 0 && isTerminal(window))
        grab(window);
    letGo();
}

void TerminalKeyGrab::layoutChanged()
{
    std::lock_guard lock(m_mutex);
    if (m_ctrlKeys.empty() || !m_display)
        return;
    const std::vector<Window> windows = m_grabbed;
    ungrabAll();
    readKeys();
    for (const Window window : windows) {
        if (isTerminal(window))
            grab(window);
    }
    letGo();
}

void TerminalKeyGrab::service()
{
    std::lock_guard lock(m_mutex);
    letGo();
}

void TerminalKeyGrab::letGo()
{
    Display* display = m_display.get();
    if (!display)
        return;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != KeyPress)
            continue;
        // Only a press of a grabbed chord comes here, and it froze the keyboard. One of our
        // hot keys is kept from the terminal, even while the hook is suspended for a moment
        // (an expansion under way, a sheet open): the terminal's program has no use for it.
        // A key that the layout's group makes another one goes on to the terminal as if we
        // had never been there.
        const int group = static_cast<int>((event.xkey.state >> 13) & 3);
        const bool ours =
            contains(m_ctrlKeys, m_table.virtualKey(static_cast<int>(event.xkey.keycode), group));
        if (ours)
            XUngrabKeyboard(display, event.xkey.time);
        else
            XAllowEvents(display, ReplayKeyboard, event.xkey.time);
        XFlush(display);
        qCDebug(lcHook) << (ours ? "a hot key kept from a terminal"
                                 : "a chord given to a terminal");
    }
}

std::vector<Window> TerminalKeyGrab::grabbedWindows() const
{
    std::lock_guard lock(m_mutex);
    return m_grabbed;
}

void TerminalKeyGrab::readKeys()
{
    Display* display = m_display.get();
    m_table = readKeyTable(display);
    m_keycodes.clear();
    for (int keycode = 8; keycode < 256; ++keycode) {
        for (int group = 0; group < 4; ++group) {
            if (contains(m_ctrlKeys, m_table.virtualKey(keycode, group))) {
                m_keycodes.push_back(keycode);
                break;
            }
        }
    }
    // A grab names its modifiers exactly: Caps Lock and Num Lock must not make the chord
    // another one.
    unsigned numLock = 0;
    if (XModifierKeymap* map = XGetModifierMapping(display)) {
        const KeyCode numLockKey = XKeysymToKeycode(display, XK_Num_Lock);
        for (int modifier = 0; modifier < 8 && numLockKey != 0; ++modifier) {
            for (int i = 0; i < map->max_keypermod; ++i) {
                if (map->modifiermap[modifier * map->max_keypermod + i] == numLockKey)
                    numLock = 1u << modifier;
            }
        }
        XFreeModifiermap(map);
    }
    m_modifiers = {ControlMask, ControlMask | LockMask};
    if (numLock != 0 && numLock != ControlMask && numLock != LockMask) {
        m_modifiers.push_back(ControlMask | numLock);
        m_modifiers.push_back(ControlMask | LockMask | numLock);
    }
}

bool TerminalKeyGrab::isTerminal(Window window)
{
    Display* display = m_display.get();
    XErrorTrap trap(display);
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint))
        return false;
    XPtr<char> instance(hint.res_name);
    XPtr<char> name(hint.res_class);
    return TerminalWindows(m_userTerminals)
        .paste(hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : "")
        .has_value();
}

void TerminalKeyGrab::grab(Window window)
{
    Display* display = m_display.get();
    if (m_keycodes.empty())
        return;
    XErrorTrap trap(display);
    for (const int keycode : m_keycodes) {
        for (const unsigned modifiers : m_modifiers)
            XGrabKey(display, keycode, modifiers, window, False, GrabModeAsync, GrabModeSync);
    }
    if (const int error = trap.error()) {
        // Gone already, or another program holds one of the chords on it: the terminal gets
        // our keys as before rather than half of them.
        XUngrabKey(display, AnyKey, AnyModifier, window);
        XSync(display, False);
        if (error == BadAccess)
            qCInfo(lcHook) << "another program holds a hot key's chord in this terminal";
        return;
    }
    qCDebug(lcHook) << "the hot keys are kept from terminal window" << Qt::hex << window;
    m_grabbed.erase(std::remove(m_grabbed.begin(), m_grabbed.end(), window), m_grabbed.end());
    m_grabbed.push_back(window);
    if (m_grabbed.size() > kGrabbedWindows) {
        XUngrabKey(display, AnyKey, AnyModifier, m_grabbed.front());
        m_grabbed.erase(m_grabbed.begin());
        XSync(display, False);
    }
}

void TerminalKeyGrab::ungrabAll()
{
    Display* display = m_display.get();
    if (!display || m_grabbed.empty())
        return;
    // Windows that are gone took their grabs with them.
    XErrorTrap trap(display);
    for (const Window window : m_grabbed)
        XUngrabKey(display, AnyKey, AnyModifier, window);
    m_grabbed.clear();
    trap.error();
}

} // namespace platform::x11
