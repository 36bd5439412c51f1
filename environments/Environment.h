// SPDX-License-Identifier: MIT
#pragma once

#include "app/FieldWidth.h"
#include "app/RowId.h"

#include <cstdint>
#include <string>

namespace environments {

// A stored environment as the list shows it.
struct Environment
{
    app::RowId id; // as the data file holds it: a text id from another tool stays a text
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
inline constexpr app::FieldWidth kEnvironmentName{"environment name", 20};
inline constexpr app::FieldWidth kEnvironmentDescription{"description", 60};
inline constexpr app::FieldWidth kApplicationName{"application name", 20};
inline constexpr app::FieldWidth kCommandLine{"command line", 60};
inline constexpr app::FieldWidth kApplicationPath{"path", app::kPathBytes,
                                                  app::FieldWidth::Unit::Bytes};

} // namespace environments
