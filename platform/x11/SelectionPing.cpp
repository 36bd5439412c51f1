// SPDX-License-Identifier: MIT
// The fences of a paste and of a copy: after the keys, a _NET_WM_PING to the window they went
// to. Its answer comes once the window has handled every event before it, the keys included, so
// that a read of our content that follows belongs to that paste, and an owner change that has
// not come before it will not come from that copy.
#include "platform/Logging.h"

#include "platform/x11/SelectionServer.h"

#include <algorithm>

namespace platform::x11 {

void SelectionServer::fencePaste(Window window)
{
    if (!m_display || window == None)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_pingWindow = window;
        m_pingable = Pingable::Unknown;
    }
    post([this, window] { learnPingable(window); });
}

bool SelectionServer::waitForCopy(Serial since, Window window, std::chrono::milliseconds timeout,
                                  std::chrono::milliseconds cap)
{
    const auto deadline = Clock::now() + std::max(timeout, cap);
    if (waitForForeignOwner(since, timeout))
        return true;
    if (!m_display || window == None)
        return false;
    // A window busy for longer than the timeout may still copy: it is asked when it has
    // handled the keys, rather than have its late copy take the clipboard given back.
    std::unique_lock lock(m_mutex);
    auto copied = [&] { return m_foreignChanges > since; };
    m_pingWindow = window;
    m_pingable = Pingable::Unknown;
    m_ping = Ping::NotSent;
    m_commands.push_back([this, window] { learnPingable(window); });
    wake();
    m_changed.wait_until(lock, deadline,
                         [&] { return copied() || m_pingable != Pingable::Unknown; });
    if (!copied() && m_pingable == Pingable::Yes) {
        m_ping = Ping::Awaited;
        m_pingSentAt = Clock::now();
        m_commands.push_back([this, window, stamp = ++m_pingStamp] { sendPing(window, stamp); });
        wake();
        m_changed.wait_until(lock, deadline, [&] {
            return copied() || m_ping == Ping::Answered || m_pingable == Pingable::No;
        });
    }
    if (copied())
        qCDebug(lcClipboard) << "a copy later than its timeout";
    else if (m_pingable == Pingable::Unknown)
        qCDebug(lcClipboard) << "the window's protocols were not learnt in time";
    else if (m_ping == Ping::NotSent)
        qCDebug(lcClipboard) << "the window answers no pings: the copy is given up";
    else if (m_ping == Ping::Answered)
        qCDebug(lcClipboard) << "the window handled the copy keys and copied nothing";
    else if (m_pingable == Pingable::No)
        qCDebug(lcClipboard) << "the window is gone";
    else
        qCDebug(lcClipboard) << "the window did not answer the ping in time";
    const bool result = copied();
    // The fence belongs to this copy alone; a paste sets up its own.
    m_pingable = Pingable::No;
    m_ping = Ping::NotSent;
    return result;
}

void SelectionServer::learnPingable(Window window)
{
    Display* display = m_display.get();
    bool answersPings = false;
    {
        XErrorTrap trap(display);
        Atom* protocols = nullptr;
        int count = 0;
        if (XGetWMProtocols(display, window, &protocols, &count)) {
            XPtr<Atom> owned(protocols);
            answersPings =
                std::find(protocols, protocols + count, m_atoms.ping) != protocols + count;
        }
        trap.error();
    }
    std::lock_guard lock(m_mutex);
    if (m_pingWindow == window && m_pingable == Pingable::Unknown) {
        m_pingable = answersPings ? Pingable::Yes : Pingable::No;
        m_changed.notify_all();
    }
}

void SelectionServer::sendPing(Window window, long stamp)
{
    Display* display = m_display.get();
    // The answer goes to the root window, to whoever listens for its children's changes.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = m_atoms.wmProtocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(m_atoms.ping);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = static_cast<long>(window);
    XErrorTrap trap(display);
    XSendEvent(display, window, False, NoEventMask, &event);
    if (trap.error() == 0)
        return;
    // The window is gone: nothing is left to wait for.
    std::lock_guard lock(m_mutex);
    if (m_pingStamp == stamp) {
        m_pingable = Pingable::No;
        m_changed.notify_all();
    }
}

void SelectionServer::onPingAnswer(const XClientMessageEvent& answer)
{
    if (answer.message_type != m_atoms.wmProtocols ||
        static_cast<Atom>(answer.data.l[0]) != m_atoms.ping)
        return;
    std::lock_guard lock(m_mutex);
    if (answer.data.l[1] != m_pingStamp || m_ping != Ping::Awaited)
        return;
    m_ping = Ping::Answered;
    XSelectInput(m_display.get(), DefaultRootWindow(m_display.get()), NoEventMask);
    qCDebug(lcClipboard) << "the ping was answered at"
                         << std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - m_offeredAt)
                                .count()
                         << "ms";
    m_changed.notify_all();
}

} // namespace platform::x11
