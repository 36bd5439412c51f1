// SPDX-License-Identifier: MIT
// The program's files on a private sway, laid out before it starts: its data file in the work
// folder and its preferences in the home folder, both made the session's user's.
#pragma once

#include "tests/support/DataFileSeed.h"
#include "tests/support/WaylandSession.h"

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

inline std::string waylandDataFile(const WaylandSession& sway)
{
    return sway.workDir() + "/qxdat.dbf";
}

// A new data file holding these shortcuts (abbreviation, text) and clipboard items.
inline void seedWaylandDataFile(const WaylandSession& sway,
                                const std::vector<std::pair<std::string, std::string>>& shortcuts,
                                const std::vector<std::string>& history = {})
{
    ASSERT_NO_FATAL_FAILURE(seedDataFile(waylandDataFile(sway), shortcuts, history));
    sway.handOver(waylandDataFile(sway));
}

// The preferences: these settings ("Key=value\n" lines) and the data file.
inline void writeWaylandPreferences(const WaylandSession& sway, const std::string& settings)
{
    const std::string config = sway.home() + "/.config/Scrivlet";
    writePreferencesFile(config + "/Scrivlet.conf",
                         "[Prefrences]\n" + settings + "database=" + waylandDataFile(sway) + "\n");
    sway.handOver(config);
    sway.handOver(config + "/Scrivlet.conf");
}

} // namespace testsupport
