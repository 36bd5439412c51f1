// SPDX-License-Identifier: MIT
#include "base/RowId.h"

namespace base {

RowId rowIdAt(const SqlRow& row, int column)
{
    switch (row.storageClass(column)) {
    case SqlRow::StorageClass::Integer:
        return row.integer(column);
    case SqlRow::StorageClass::Text:
        return row.text(column);
    default:
        // A fraction read back through its text would round; a blob or NULL compares equal to
        // no bound value. Neither is carried.
        return std::monostate{};
    }
}

bool isUsable(const RowId& id)
{
    return !std::holds_alternative<std::monostate>(id);
}

std::string describe(const RowId& id)
{
    if (const auto* number = std::get_if<std::int64_t>(&id))
        return std::to_string(*number);
    if (const auto* text = std::get_if<std::string>(&id))
        return "'" + *text + "'";
    return "an id that is neither a whole number nor a text";
}

std::string unusableIdMessage(const std::string& thing)
{
    return "This " + thing +
           " has an id in the data file that is neither a whole number nor a text, so it "
           "cannot be told apart from other rows safely. It was left unchanged; edit the data "
           "file with another tool to change it.";
}

} // namespace base
