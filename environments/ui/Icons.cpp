// SPDX-License-Identifier: MIT
#include "environments/ui/Icons.h"

#include <QString>

// A static library's resources are registered by hand, once, before the first use.
static void registerEnvironmentResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(environments);
        return true;
    }();
    (void)registered;
}

namespace environments {

QIcon environmentIcon(const char* name)
{
    registerEnvironmentResources();
    return QIcon(QStringLiteral(":/environments/icons/%1.svg").arg(QLatin1String(name)));
}

} // namespace environments
