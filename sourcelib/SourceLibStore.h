// SPDX-License-Identifier: MIT
#pragma once

#include "base/Result.h"
#include "base/Status.h"
#include "sourcelib/SourceEntry.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sourcelib {

// The catalogue of source files in the data file (table SourceLib). Nothing is kept in
// memory: each operation opens the file named at that moment and closes it again.
class SourceLibStore
{
public:
    using DataFilePath = std::function<std::string()>;
    explicit SourceLibStore(DataFilePath dataFile) : m_dataFile(std::move(dataFile)) {}

    // The checks of the add page, in their order: language, category and file given, then
    // every value (the file name included) fits its column. No field is trimmed.
    static base::Status check(const NewSource& source);

    // Adds the file under the next free id and returns that id.
    base::Result<std::int64_t> add(const NewSource& source);
    base::Result<std::vector<SourceEntry>> list() const;
    // An id that names no row exactly (see base::RowId) is refused by find and remove. An id
    // that no row holds is no failure: the entry is then absent.
    base::Result<std::optional<SourceEntry>> find(const base::RowId& id) const;
    // Removes catalogue entries only; the files themselves are never touched.
    base::Status remove(const base::RowId& id);
    base::Status removeAll();

private:
    DataFilePath m_dataFile;
};

} // namespace sourcelib
