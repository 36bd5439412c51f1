// SPDX-License-Identifier: MIT
// On Wayland a window has no id that other programs could post to, and nothing outside the
// program posts: the hot keys arrive over the command socket. The main window gets an id of
// the program's own, and every message posted to it (hookshim::postMessage) is queued to the
// program's thread.
#include "platform/HookShim.h"
#include "platform/WindowMessageReceiver.h"
#include "platform/wayland/WaylandFactories.h"

#include <QCoreApplication>
#include <QObject>

namespace platform::wayland {
namespace {

// Not an id of any desktop window: only our own posts use it.
constexpr std::uint32_t kMainWindowId = 0x51110001;

class InProcessMessageReceiver : public WindowMessageReceiver
{
public:
    explicit InProcessMessageReceiver(Handler handler) : m_handler(std::move(handler))
    {
        hookshim::setLocalDelivery(kMainWindowId, [this](unsigned message, std::uintptr_t wParam,
                                                         std::intptr_t lParam) {
            QMetaObject::invokeMethod(
                &m_context, [this, message, wParam, lParam] { m_handler(message, wParam, lParam); },
                Qt::QueuedConnection);
        });
    }

    ~InProcessMessageReceiver() override { hookshim::setLocalDelivery(kMainWindowId, {}); }

    std::uint32_t windowId() const override { return kMainWindowId; }

private:
    Handler m_handler;
    QObject m_context;
};

} // namespace

std::unique_ptr<WindowMessageReceiver>
createWindowMessageReceiver(QWidget*, WindowMessageReceiver::Handler handler)
{
    return std::make_unique<InProcessMessageReceiver>(std::move(handler));
}

} // namespace platform::wayland
