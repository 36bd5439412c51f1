// SPDX-License-Identifier: MIT
// Synthesised keystrokes through XTEST, each virtual key typed with the key that carries its
// keysym in the active group of the current layout. The layout is read once and again only
// when the server reports a change, so that a burst of keys costs no round trips for it.
#include "platform/Logging.h"
#include "platform/SyntheticKeys.h"

#include "platform/x11/KeyMapping.h"
#include "platform/x11/X11Factories.h"
#include "platform/x11/XErrorTrap.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <cstdlib>

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace platform {
namespace {

class XTestKeys : public SyntheticKeys
{
public:
    XTestKeys() : m_display(x11::DisplayHandle::open())
    {
        if (!m_display)
            return;
        int opcode = 0;
        int error = 0;
        int major = XkbMajorVersion;
        int minor = XkbMinorVersion;
        if (XkbQueryExtension(m_display.get(), &opcode, &m_xkbEvent, &error, &major, &minor)) {
            XkbSelectEvents(m_display.get(), XkbUseCoreKbd,
                            XkbMapNotifyMask | XkbNewKeyboardNotifyMask,
                            XkbMapNotifyMask | XkbNewKeyboardNotifyMask);
            XkbSelectEventDetails(m_display.get(), XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask,
                                  XkbGroupStateMask);
        }
        refreshLayout();
    }

    std::vector<int> releaseHeldModifiers() override
    {
        std::vector<int> released;
        if (!m_display)
            return released;
        followLayout();
        std::bitset<256> held;
        std::array<std::uint8_t, 32> keymap = heldKeys();
        for (int keycode = 8; keycode < 256; ++keycode) {
            if (!(keymap[keycode / 8] & (1 << (keycode % 8))))
                continue;
            const KeySym keysym = firstKeysym(keycode);
            if (!x11::isModifierKeysym(keysym))
                continue;
            XTestFakeKeyEvent(m_display.get(), static_cast<unsigned>(keycode), False, CurrentTime);
            released.push_back(x11::virtualKeyFor(keysym, {}));
            held.set(static_cast<std::size_t>(keycode));
        }
        if (held.any())
            m_userHeld = held;
        return released;
    }

    void askHeldModifiers() override
    {
        if (!m_display)
            return;
        xcb_connection_t* connection = XGetXCBConnection(m_display.get());
        if (m_keymapAsked)
            xcb_discard_reply(connection, m_keymapQuestion.sequence);
        m_keymapQuestion = xcb_query_keymap(connection);
        m_keymapAsked = true;
        m_keymapAskedAt = std::chrono::steady_clock::now();
        xcb_flush(connection);
    }

    bool key(int virtualKey, bool down) override
    {
        if (!m_display)
            return false;
        followLayout();
        const int keycode = ownKeycodeFor(x11::keysymForVirtualKey(virtualKey));
        if (!keycode) {
            qCWarning(lcPlatform) << "no key types the virtual key" << virtualKey;
            return false;
        }
        XTestFakeKeyEvent(m_display.get(), static_cast<unsigned>(keycode), down ? True : False,
                          CurrentTime);
        return true;
    }

    void flush() override
    {
        // Synchronous: once this returns, the server has queued every event for the
        // focused application, in order.
        if (m_display)
            XSync(m_display.get(), False);
    }

    void send() override
    {
        if (m_display)
            XFlush(m_display.get());
    }

    ~XTestKeys() override
    {
        if (m_desc)
            XkbFreeKeyboard(m_desc, 0, True);
    }

private:
    // The keys down now, one bit each: the answer to the question asked ahead, or asked now.
    std::array<std::uint8_t, 32> heldKeys()
    {
        std::array<std::uint8_t, 32> keys{};
        // An answer from long ago (a question no release followed) tells nothing of now.
        if (m_keymapAsked && std::chrono::steady_clock::now() - m_keymapAskedAt > kFreshAnswer) {
            m_keymapAsked = false;
            xcb_discard_reply(XGetXCBConnection(m_display.get()), m_keymapQuestion.sequence);
        }
        if (m_keymapAsked) {
            m_keymapAsked = false;
            xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(
                XGetXCBConnection(m_display.get()), m_keymapQuestion, nullptr);
            if (reply) {
                std::copy(std::begin(reply->keys), std::end(reply->keys), keys.begin());
                std::free(reply);
                return keys;
            }
        }
        XQueryKeymap(m_display.get(), reinterpret_cast<char*>(keys.data()));
        return keys;
    }

    // Takes in the layout changes the server has reported so far.
    void followLayout()
    {
        Display* display = m_display.get();
        bool changed = m_xkbEvent < 0;
        while (XEventsQueued(display, QueuedAfterReading) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != m_xkbEvent)
                continue;
            const auto& any = reinterpret_cast<const XkbEvent&>(event);
            if (any.any.xkb_type == XkbStateNotify)
                m_group = any.state.group;
            else
                changed = true;
        }
        if (changed || !m_desc)
            refreshLayout();
    }

    void refreshLayout()
    {
        if (m_desc)
            XkbFreeKeyboard(m_desc, 0, True);
        m_desc = XkbGetMap(m_display.get(), XkbAllClientInfoMask, XkbUseCoreKbd);
        XkbStateRec state{};
        m_group = XkbGetState(m_display.get(), XkbUseCoreKbd, &state) == Success ? state.group : 0;
    }

    KeySym firstKeysym(int keycode) const
    {
        if (!m_desc || keycode < m_desc->min_key_code || keycode > m_desc->max_key_code ||
            XkbKeyNumGroups(m_desc, keycode) == 0)
            return NoSymbol;
        return XkbKeySymEntry(m_desc, keycode, 0, 0);
    }

    // The key for keysym, and for a modifier one the user was not holding at the last
    // release of held modifiers, where the layout has another key of the same modifier (the
    // other hand's Ctrl or Shift). The user lets go of the hot key's modifiers whenever they
    // like: their release, coming between our own press of that key and the key it modifies,
    // would take our modifier away too (Ctrl+Shift+Left selecting one character, Ctrl+C
    // typing "c"). A key of our own is let go of only by us.
    int ownKeycodeFor(KeySym keysym) const
    {
        const int keycode = keycodeFor(keysym);
        if (!keycode || !m_userHeld.test(static_cast<std::size_t>(keycode)) ||
            !x11::isModifierKeysym(keysym))
            return keycode;
        const int other = keycodeFor(otherHand(keysym));
        if (!other || m_userHeld.test(static_cast<std::size_t>(other)) || !m_desc->map ||
            !m_desc->map->modmap || m_desc->map->modmap[other] != m_desc->map->modmap[keycode])
            return keycode;
        return other;
    }

    static KeySym otherHand(KeySym keysym)
    {
        switch (keysym) {
        case XK_Control_L:
            return XK_Control_R;
        case XK_Control_R:
            return XK_Control_L;
        case XK_Shift_L:
            return XK_Shift_R;
        case XK_Shift_R:
            return XK_Shift_L;
        case XK_Alt_L:
            return XK_Alt_R;
        case XK_Alt_R:
            return XK_Alt_L;
        case XK_Super_L:
            return XK_Super_R;
        case XK_Super_R:
            return XK_Super_L;
        default:
            return NoSymbol;
        }
    }

    // The key that types keysym at the first level, preferring the active group.
    int keycodeFor(KeySym keysym) const
    {
        if (!m_desc || keysym == NoSymbol)
            return 0;
        int other = 0;
        for (int keycode = m_desc->min_key_code; keycode <= m_desc->max_key_code; ++keycode) {
            const int groups = XkbKeyNumGroups(m_desc, keycode);
            for (int group = 0; group < groups; ++group) {
                if (XkbKeySymEntry(m_desc, keycode, 0, group) != keysym)
                    continue;
                if (group == m_group % groups)
                    return keycode;
                if (!other)
                    other = keycode;
            }
        }
        return other;
    }

    x11::DisplayHandle m_display;
    XkbDescPtr m_desc = nullptr;
    int m_group = 0;
    int m_xkbEvent = -1;
    xcb_query_keymap_cookie_t m_keymapQuestion{};
    bool m_keymapAsked = false;
    std::chrono::steady_clock::time_point m_keymapAskedAt;
    static constexpr std::chrono::milliseconds kFreshAnswer{100};
    // The modifier keys the user held when they were last let go of for them.
    std::bitset<256> m_userHeld;
};

} // namespace

std::unique_ptr<SyntheticKeys> x11::createSyntheticKeys()
{
    return std::make_unique<XTestKeys>();
}

} // namespace platform
