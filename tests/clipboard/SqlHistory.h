// SPDX-License-Identifier: MIT
// A history of 200 items, oldest first, for finding an item by typing "sql" in the manager:
// a few hold "sql" (in any case, inside a word, past a line break, beyond the part a row
// shows), the newest items do not, and one newer item holds the letters apart.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The newest item that holds "sql", which typing "sql" and Enter pastes.
inline const std::string kNewestSqlItem = "psql -c 'select 150'";

inline std::vector<std::string> sqlHistory()
{
    std::vector<std::string> history;
    for (int i = 0; i < 200; ++i)
        history.push_back("note " + std::to_string(i));
    history[20] = "SELECT 1; -- MySQL";
    history[90] = "first line\nthen sqlite3 data.db";
    history[120] = std::string(400, '-') + " sql past the preview";
    history[150] = kNewestSqlItem;
    history[151] = "s q l";
    return history;
}

} // namespace testsupport
