// SPDX-License-Identifier: MIT
#include "sourcelib/SourceLibStore.h"

#include "base/Database.h"
#include "base/PathParts.h"

namespace sourcelib {

using base::Status;

namespace {

// The seven columns, in the order entryFrom reads them by index. find appends its where clause to
// this text, so the text must end with the table name.
constexpr const char* kColumns =
    "select l_id, l_lang, l_field, l_desc, l_path, l_openwith, l_filename from SourceLib";

// Maps one row of kColumns to a SourceEntry. The brace order follows SourceEntry's fields, so
// column i fills field i. The id goes through base::rowIdAt, so a text id stays a text.
SourceEntry entryFrom(const base::SqlRow& row)
{
    return {base::rowIdAt(row, 0), row.text(1), row.text(2), row.text(3),
            row.text(4),           row.text(5), row.text(6)};
}

} // namespace

Status SourceLibStore::check(const NewSource& source)
{
    if (source.language.empty())
        return Status::error(kNoLanguageMessage);
    if (source.category.empty())
        return Status::error(kNoCategoryMessage);
    if (source.path.empty())
        return Status::error(kNoFileMessage);
    // Each pair holds a pointer to a value and the width of its column. They are checked in this
    // order, and the first failure is returned.
    for (const auto& [value, width] :
         {std::pair{&source.language, kLanguage}, std::pair{&source.category, kCategory},
          std::pair{&source.description, kDescription}, std::pair{&source.path, kPath}}) {
        if (Status s = base::checkWidth(*value, width); !s)
            return s;
    }
    // The file name is not typed by the user: it comes from the path, as add stores it, so it is
    // checked last.
    return base::checkWidth(base::fileNamePart(source.path), kFileName);
}

base::Result<std::int64_t> SourceLibStore::add(const NewSource& source)
{
    // A refused entry is reported before the data file is opened.
    if (Status checked = check(source); !checked)
        return checked;
    return base::Database::addInTransaction(m_dataFile(), [&](base::Database& db) {
        // The id is left to insertWithNextId, so only six values are given. The last one is the
        // same fileNamePart that check measured.
        return db.insertWithNextId(
            "SourceLib", "l_id",
            "insert into SourceLib(l_id, l_lang, l_field, l_desc, l_path, l_openwith, l_filename) "
            "values(?, ?, ?, ?, ?, ?, ?)",
            {source.language, source.category, source.description, source.path, source.openWith,
             base::fileNamePart(source.path)});
    });
}

base::Result<std::vector<SourceEntry>> SourceLibStore::list() const
{
    return base::Database::collect<SourceEntry>(m_dataFile(), kColumns, {}, entryFrom);
}

base::Result<std::optional<SourceEntry>> SourceLibStore::find(const base::RowId& id) const
{
    // An id that names no row exactly is refused before the data file is opened.
    if (!base::isUsable(id))
        return Status::error(base::unusableIdMessage("source file"));
    const auto found = base::Database::collect<SourceEntry>(
        m_dataFile(), std::string(kColumns) + " where l_id=?", {id}, entryFrom);
    if (!found)
        return found.status();
    // No matching row gives an empty optional, not an error.
    if (found->empty())
        return std::optional<SourceEntry>();
    return std::optional<SourceEntry>(found->front());
}

Status SourceLibStore::remove(const base::RowId& id)
{
    if (!base::isUsable(id))
        return Status::error(base::unusableIdMessage("source file"));
    // The data file is opened again on each call, so a changed data file path takes effect on the
    // next call.
    auto db = base::Database::open(m_dataFile());
    if (!db)
        return db.status();
    return db->execute("delete from SourceLib where l_id=?", {id});
}

Status SourceLibStore::removeAll()
{
    auto db = base::Database::open(m_dataFile());
    if (!db)
        return db.status();
    return db->execute("delete from SourceLib");
}

} // namespace sourcelib
