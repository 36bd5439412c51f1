// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

namespace sourcelib {

// One of the source library pages' own icons ("open", "explore", ...).
QIcon sourceLibIcon(const char* name);

} // namespace sourcelib
