// SPDX-License-Identifier: MIT
#include "sourcelib/SourceLibStore.h"

#include "base/Database.h"
#include "base/PathParts.h"

namespace sourcelib {

using base::Status;

namespace {

constexpr const char* kColumns =
    "select l_id, l_lang, l_field, l_desc, l_path, l_openwith, l_filename from SourceLib";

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
    for (const auto& [value, width] :
         {std::pair{&source.language, kLanguage}, std::pair{&source.category, kCategory},
          std::pair{&source.description, kDescription}, std::pair{&source.path, kPath}}) {
        if (Status s = base::checkWidth(*value, width); !s)
            return s;
    }
    return base::checkWidth(base::fileNamePart(source.path), kFileName);
}

std::int64_t SourceLibStore::add(const NewSource& source, Status& status)
{
    status = check(source);
    if (!status)
        return -1;
    auto db = base::Database::open(m_dataFile(), status);
    if (!db)
        return -1;
    base::Transaction transaction(*db);
    if (status = transaction.beginStatus(); !status)
        return -1;
    const auto id = db->nextId("SourceLib", "l_id", status);
    if (!id)
        return -1;
    status = db->execute("insert into SourceLib(l_id, l_lang, l_field, l_desc, l_path, "
                         "l_openwith, l_filename) values(?, ?, ?, ?, ?, ?, ?)",
                         {*id, source.language, source.category, source.description, source.path,
                          source.openWith, base::fileNamePart(source.path)});
    if (!status)
        return -1;
    status = transaction.commit();
    return status ? *id : -1;
}

std::vector<SourceEntry> SourceLibStore::list(Status& status) const
{
    std::vector<SourceEntry> entries;
    auto db = base::Database::open(m_dataFile(), status);
    if (!db)
        return entries;
    status = db->query(kColumns, {},
                       [&](const base::SqlRow& row) { entries.push_back(entryFrom(row)); });
    return entries;
}

std::optional<SourceEntry> SourceLibStore::find(const base::RowId& id, Status& status) const
{
    std::optional<SourceEntry> found;
    if (!base::isUsable(id)) {
        status = Status::error(base::unusableIdMessage("source file"));
        return found;
    }
    auto db = base::Database::open(m_dataFile(), status);
    if (!db)
        return found;
    status = db->query(std::string(kColumns) + " where l_id=?", {id},
                       [&](const base::SqlRow& row) { found = entryFrom(row); });
    return found;
}

Status SourceLibStore::remove(const base::RowId& id)
{
    if (!base::isUsable(id))
        return Status::error(base::unusableIdMessage("source file"));
    Status status = Status::ok();
    auto db = base::Database::open(m_dataFile(), status);
    if (!db)
        return status;
    return db->execute("delete from SourceLib where l_id=?", {id});
}

Status SourceLibStore::removeAll()
{
    Status status = Status::ok();
    auto db = base::Database::open(m_dataFile(), status);
    if (!db)
        return status;
    return db->execute("delete from SourceLib");
}

} // namespace sourcelib
