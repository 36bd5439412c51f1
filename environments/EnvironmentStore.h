// SPDX-License-Identifier: MIT
#pragma once

#include "base/Result.h"
#include "base/Status.h"
#include "environments/Environment.h"

#include <functional>
#include <string>
#include <vector>

namespace environments {

// The environments in the data file (tables Env and EnvApps). Nothing is kept in memory:
// each operation opens the file named at that moment, does its work and closes it.
class EnvironmentStore
{
public:
    using DataFilePath = std::function<std::string()>;
    explicit EnvironmentStore(DataFilePath dataFile) : m_dataFile(std::move(dataFile)) {}

    base::Result<std::vector<Environment>> list() const;
    // The environment's applications in the order they were added. An id that names no row
    // exactly is refused.
    base::Result<std::vector<Application>> applicationsOf(const base::RowId& id) const;

    // Stores a new environment with its applications, all or nothing. A value too long for
    // its column is refused before anything is written. Returns the new environment's id.
    base::Result<std::int64_t> add(const std::string& name, const std::string& description,
                                   const std::vector<Application>& applications);
    // Removes the environment and exactly its applications. An unknown id removes nothing; an
    // id that names no row exactly is refused.
    base::Status remove(const base::RowId& id);
    base::Status removeAll();

    // Ok when every value fits its column; otherwise the message for the first that does not.
    static base::Status checkWidths(const std::string& name, const std::string& description,
                                    const std::vector<Application>& applications);
    static base::Status checkWidths(const Application& application);

private:
    DataFilePath m_dataFile;
};

} // namespace environments
