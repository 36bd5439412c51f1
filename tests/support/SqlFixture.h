// SPDX-License-Identifier: MIT
#pragma once

#include "base/Database.h"
#include "tests/support/FileText.h"

#include <cstdlib>
#include <string>

namespace testsupport {

// Runs a checked-in SQL file (tests/<relative>) against the data file at path, one statement
// per line; comment lines are skipped. Ok when every statement ran.
inline base::Status runSqlFixture(const std::string& path, const std::string& relative)
{
    const char* source = std::getenv("SCRIVLET_SOURCE_DIR");
    const std::string name = std::string(source ? source : ".") + "/tests/" + relative;
    const std::string fixture = readFile(name);
    if (fixture.empty())
        return base::Status::error("The fixture " + name + " is missing or empty.");
    base::Status status = base::Status::ok();
    auto db = base::Database::open(path);
    if (!db)
        return db.status();
    std::size_t start = 0;
    while (start < fixture.size()) {
        const std::size_t end = fixture.find('\n', start);
        const std::string line = fixture.substr(start, end - start);
        start = end == std::string::npos ? fixture.size() : end + 1;
        if (line.empty() || line.rfind("--", 0) == 0)
            continue;
        if (status = db->execute(line); !status)
            return base::Status::error(line + ": " + status.message());
    }
    return base::Status::ok();
}

} // namespace testsupport
