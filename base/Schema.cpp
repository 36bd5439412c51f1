// SPDX-License-Identifier: MIT
#include "base/Schema.h"

#include "base/Database.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

namespace base::schema {
namespace {

// Lowers byte by byte, so only ASCII letters change. The cast to unsigned char keeps bytes of 0x80
// and above from reaching tolower as negative values.
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Splits on every comma with no trimming, so "a,b" gives "a" and "b". An empty list gives no
// items. The lists in kTables hold no spaces for this reason.
std::vector<std::string> split(std::string_view list)
{
    std::vector<std::string> items;
    std::stringstream stream{std::string(list)};
    for (std::string item; std::getline(stream, item, ',');)
        items.push_back(item);
    return items;
}

} // namespace

Status createTables(Database& db)
{
    // The first statement that fails ends the loop, and its status is what the transaction
    // returns, so the tables after it are not created.
    return Transaction::run(db, [&db] {
        for (const TableDefinition& table : kTables) {
            if (Status status = db.execute(table.createStatement); !status)
                return status;
        }
        return Status::ok();
    });
}

Status verify(Database& db)
{
    for (const TableDefinition& table : kTables) {
        const Result<bool> found = db.hasTable(table.name);
        if (!found)
            return found.status();
        if (!found.value())
            return Status::error("It has no table " + std::string(table.name) + ".");
        Result<std::vector<std::string>> columns = db.columnsOf(table.name);
        if (!columns)
            return columns.status();
        std::vector<std::string> present = std::move(columns).value();
        // The names the file reports are lowered because kTables spells every column in lower
        // case. A column made as "S_ID" by another tool then still matches "s_id".
        std::transform(present.begin(), present.end(), present.begin(), lower);
        // Only missing columns fail, and the first one missing is the one named. Extra columns in
        // the file are accepted.
        for (const std::string& column : split(table.columns)) {
            if (std::find(present.begin(), present.end(), column) == present.end())
                return Status::error("Its table " + std::string(table.name) + " has no column " +
                                     column + ".");
        }
    }
    return Status::ok();
}

} // namespace base::schema
