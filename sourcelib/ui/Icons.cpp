// SPDX-License-Identifier: MIT
#include "sourcelib/ui/Icons.h"

#include <QString>

// A static library's resources are registered by hand, once, before the first use.
static void registerSourceLibResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(sourcelib);
        return true;
    }();
    (void)registered;
}

namespace sourcelib {

QIcon sourceLibIcon(const char* name)
{
    registerSourceLibResources();
    return QIcon(QStringLiteral(":/sourcelib/icons/%1.svg").arg(QLatin1String(name)));
}

} // namespace sourcelib
