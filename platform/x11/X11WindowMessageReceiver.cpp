// SPDX-License-Identifier: MIT
#include "platform/WindowMessageReceiver.h"

#include "platform/HookShim.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>

#include "platform/x11/WindowMessageAtom.h"
#include "platform/x11/X11Factories.h"
#include "platform/x11/XErrorTrap.h"

#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace platform {
namespace {

// Serves two routes into one handler: client messages of the window-message atom addressed to our
// window, caught as the application's own native event filter, and posts from this process's
// threads handed over through the hook shim.
class Receiver : public WindowMessageReceiver, public QAbstractNativeEventFilter
{
public:
    Receiver(QWidget* window, Handler handler) : m_handler(std::move(handler))
    {
        m_window = static_cast<std::uint32_t>(window->winId());
        // This connection only interns the atom and closes when the constructor ends. If it cannot
        // open, m_type stays 0 and nativeEventFilter lets every event pass.
        x11::DisplayHandle display = x11::DisplayHandle::open();
        if (display)
            m_type = static_cast<std::uint32_t>(
                XInternAtom(display.get(), x11::kWindowMessageAtom, False));
        QCoreApplication::instance()->installNativeEventFilter(this);
        // Posts from our own threads (the hook host's) skip the desktop: one hop to this
        // thread. They stay in order with one another, as every one takes the same queue.
        hookshim::setLocalDelivery(m_window, [this](unsigned message, std::uintptr_t wParam,
                                                    std::intptr_t lParam) {
            // m_context is created on the thread that constructs the Receiver, so the queued call
            // runs m_handler there and not on the posting thread.
            QMetaObject::invokeMethod(
                &m_context, [this, message, wParam, lParam] { m_handler(message, wParam, lParam); },
                Qt::QueuedConnection);
        });
    }

    ~Receiver() override
    {
        // Cleared before anything else is taken down, so the hook shim stops calling a lambda that
        // holds this.
        hookshim::setLocalDelivery(m_window, {});
        // The application object may already be gone when the Receiver is destroyed late.
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    std::uint32_t windowId() const override { return m_window; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t" || m_type == 0)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit of response_type marks events delivered through SendEvent; masking it lets
        // sent client messages match too.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        // Format 32 is required because the three words are read as data32.
        if (client->window != m_window || client->type != m_type || client->format != 32)
            return false;
        // The third word becomes signed, so a negative lParam survives. Returning true keeps Qt
        // from handling the event further.
        m_handler(client->data.data32[0], client->data.data32[1],
                  static_cast<std::int32_t>(client->data.data32[2]));
        return true;
    }

private:
    Handler m_handler;
    QObject m_context;
    std::uint32_t m_window = 0;
    std::uint32_t m_type = 0;
};

} // namespace

std::unique_ptr<WindowMessageReceiver>
x11::createWindowMessageReceiver(QWidget* window, WindowMessageReceiver::Handler handler)
{
    return std::make_unique<Receiver>(window, std::move(handler));
}

} // namespace platform
