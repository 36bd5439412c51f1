// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

namespace environments {

// One of the environment pages' own icons ("add", "delete", ...).
QIcon environmentIcon(const char* name);

} // namespace environments
