// SPDX-License-Identifier: MIT
// A real data file and preferences file laid out before the program starts, and the history
// read back after it has quit.
#pragma once

#include "base/DataFile.h"
#include "base/Database.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A new data file holding these shortcuts (abbreviation, text) and these clipboard items,
// oldest first.
inline void seedDataFile(const std::string& path,
                         const std::vector<std::pair<std::string, std::string>>& shortcuts,
                         const std::vector<std::string>& history = {})
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const base::Status created = base::createDatabase(path);
    ASSERT_TRUE(created.isOk()) << created.message();
    auto db = base::Database::open(path);
    ASSERT_TRUE(db.isOk()) << db.status().message();
    std::int64_t id = 0;
    for (const auto& [shortcut, text] : shortcuts)
        ASSERT_TRUE(db->execute("insert into Shortcuts values(?, ?, '', ?)", {id++, shortcut, text})
                        .isOk());
    id = 0;
    for (const std::string& text : history)
        ASSERT_TRUE(
            db->execute("insert into Clipboard(c_id, c_text) values(?, ?)", {id++, text}).isOk());
}

// The clipboard history kept in the data file, oldest first.
inline std::vector<std::string> savedHistory(const std::string& path)
{
    auto db = base::Database::open(path);
    if (!db)
        return {"<" + db.status().message() + ">"};
    std::vector<std::string> texts;
    EXPECT_TRUE(
        db->query("select c_text from Clipboard order by c_id", {}, [&](const base::SqlRow& row) {
              texts.push_back(row.text(0));
          }).isOk());
    return texts;
}

// The preferences file, its folder made first.
inline void writePreferencesFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    writeFile(path, text);
}

} // namespace testsupport
