// SPDX-License-Identifier: MIT
#include "base/SchemaUpgrade.h"

#include "base/Database.h"
#include "base/Schema.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace base {
namespace schema {
namespace {

// A table of an earlier schema, told apart by the constraint it carried.
struct EarlierTable
{
    std::string_view name;
    std::string_view earlierConstraint;
};

constexpr EarlierTable kEarlierTables[] = {
    {"SourceLib", "CHECK(length(l_path)<=120)"},
    {"EnvApps", "CHECK(length(a_path)<=100)"},
};

const TableDefinition& current(std::string_view name)
{
    return *std::find_if(kTables.begin(), kTables.end(),
                         [name](const TableDefinition& table) { return table.name == name; });
}

// The statement the table was made with; absent when the file has no such table.
Result<std::optional<std::string>> storedDefinition(Database& db, std::string_view table)
{
    std::optional<std::string> definition;
    if (Status status = db.query("select sql from sqlite_master where type='table' and name=?",
                                 {std::string(table)},
                                 [&definition](const SqlRow& row) { definition = row.text(0); });
        !status)
        return status;
    return definition;
}

// Builds the current table beside the old one, copies every row, and puts it in its place.
// The names come from the program's own tables, never from input.
Status rebuild(Database& db, const TableDefinition& table)
{
    const std::string name(table.name);
    const std::string wide = name + "_upgrade";
    std::string create(table.createStatement);
    create.replace(create.find(name), name.size(), wide);
    const std::string columns(table.columns);
    if (Status status = db.execute(create); !status)
        return status;
    if (Status status = db.execute("insert into " + wide + "(" + columns + ") select " + columns +
                                   " from " + name);
        !status)
        return status;
    if (Status status = db.execute("drop table " + name); !status)
        return status;
    return db.execute("alter table " + wide + " rename to " + name);
}

} // namespace

Status upgrade(Database& db)
{
    std::vector<const TableDefinition*> due;
    for (const EarlierTable& earlier : kEarlierTables) {
        const Result<std::optional<std::string>> stored = storedDefinition(db, earlier.name);
        if (!stored)
            return stored.status();
        if (stored.value() && stored.value()->find(earlier.earlierConstraint) != std::string::npos)
            due.push_back(&current(earlier.name));
    }
    if (due.empty())
        return Status::ok();
    return Transaction::run(db, [&db, &due] {
        for (const TableDefinition* table : due) {
            if (Status status = rebuild(db, *table); !status)
                return status;
        }
        return Status::ok();
    });
}

} // namespace schema

Status upgradeDataFile(const std::string& path)
{
    Result<Database> db = Database::open(path);
    if (!db)
        return db.status();
    if (Status status = schema::upgrade(*db); !status)
        return Status::error("Cannot upgrade the database file " + path + ": " + status.message());
    return Status::ok();
}

} // namespace base
