// SPDX-License-Identifier: MIT
#include "platform/Clipboard.h"

namespace platform {
namespace {
Clipboard* g_instance = nullptr;
}

Clipboard* Clipboard::instance()
{
    return g_instance;
}

void Clipboard::setInstance(Clipboard* clipboard)
{
    g_instance = clipboard;
}

} // namespace platform
