// SPDX-License-Identifier: MIT
#pragma once

#include "base/FieldWidth.h"
#include "base/RowId.h"

#include <cstdint>
#include <string>

namespace environments {

// A stored environment as the list shows it.
struct Environment
{
    base::RowId id; // as the data file holds it: a text id from another tool stays a text
    std::string name;
    std::string description;
};

// One program or document of an environment. The name is the user's label only; the
// launch uses the path and the command line.
struct Application
{
    std::string name;
    std::string commandLine; // empty for none
    std::string path;

    bool operator==(const Application&) const = default;
};

// The widths of the columns of Env and EnvApps.
inline constexpr base::FieldWidth kEnvironmentName{"environment name", 20};
inline constexpr base::FieldWidth kEnvironmentDescription{"description", 60};
inline constexpr base::FieldWidth kApplicationName{"application name", 20};
inline constexpr base::FieldWidth kCommandLine{"command line", 60};
inline constexpr base::FieldWidth kApplicationPath{"path", base::kPathBytes,
                                                   base::FieldWidth::Unit::Bytes};

} // namespace environments
