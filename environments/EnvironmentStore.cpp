// SPDX-License-Identifier: MIT
#include "environments/EnvironmentStore.h"

#include "base/Database.h"

namespace environments {

using base::Status;

// Reads every Env row in one query with no order clause, so the list comes back in whatever order
// the database gives; the id column goes through rowIdAt rather than being read as a number.
base::Result<std::vector<Environment>> EnvironmentStore::list() const
{
    return base::Database::collect<Environment>(
        m_dataFile(), "select e_id, e_name, e_desc from Env", {}, [](const base::SqlRow& row) {
            return Environment{base::rowIdAt(row, 0), row.text(1), row.text(2)};
        });
}

base::Result<std::vector<Application>> EnvironmentStore::applicationsOf(const base::RowId& id) const
{
    // The id is checked before the data file is opened, so an id that cannot be bound as a row id
    // never reaches the query and no file is touched.
    if (!base::isUsable(id))
        return Status::error(base::unusableIdMessage("environment"));
    return base::Database::collect<Application>(
        m_dataFile(), "select a_name, a_cmdline, a_path from EnvApps where a_e_id=? order by a_id",
        {id}, [](const base::SqlRow& row) {
            return Application{row.text(0), row.text(1), row.text(2)};
        });
}

// The path is checked first, then the command line, then the name, so when several values are too
// long only the path's message is reported.
Status EnvironmentStore::checkWidths(const Application& application)
{
    if (Status s = base::checkWidth(application.path, kApplicationPath); !s)
        return s;
    if (Status s = base::checkWidth(application.commandLine, kCommandLine); !s)
        return s;
    return base::checkWidth(application.name, kApplicationName);
}

// The environment's own columns are checked before its applications, so a long name is reported
// ahead of any application problem.
Status EnvironmentStore::checkWidths(const std::string& name, const std::string& description,
                                     const std::vector<Application>& applications)
{
    if (Status s = base::checkWidth(name, kEnvironmentName); !s)
        return s;
    if (Status s = base::checkWidth(description, kEnvironmentDescription); !s)
        return s;
    // Applications are checked in list order and the loop stops at the first that fails; an empty
    // list passes.
    for (const Application& application : applications) {
        if (Status s = checkWidths(application); !s)
            return s;
    }
    return Status::ok();
}

base::Result<std::int64_t> EnvironmentStore::add(const std::string& name,
                                                 const std::string& description,
                                                 const std::vector<Application>& applications)
{
    // The widths are checked before the transaction is started, so a value too long for its column
    // refuses the add without opening the data file.
    if (Status fits = checkWidths(name, description, applications); !fits)
        return fits;
    return base::Database::addInTransaction(
        m_dataFile(), [&](base::Database& db) -> base::Result<std::int64_t> {
            const base::Result<std::int64_t> envId = db.insertWithNextId(
                "Env", "e_id", "insert into Env(e_id, e_name, e_desc) values(?, ?, ?)",
                {name, description});
            // A failed environment insert is returned at once, so no application row is inserted
            // under a missing id.
            if (!envId)
                return envId;
            for (const Application& application : applications) {
                // Asked for each row: when the numbering cannot go on, the next id is the
                // lowest unused one, which counting up from the last would not find.
                const base::Result<std::int64_t> appId = db.insertWithNextId(
                    "EnvApps", "a_id",
                    "insert into EnvApps(a_id, a_e_id, a_name, a_cmdline, a_path) "
                    "values(?, ?, ?, ?, ?)",
                    {envId.value(), application.name, application.commandLine, application.path});
                // The first failed application insert ends the callback with that failure; later
                // applications are not inserted.
                if (!appId)
                    return appId;
            }
            // The result is the environment's id, not the id of the last application inserted.
            return envId;
        });
}

Status EnvironmentStore::remove(const base::RowId& id)
{
    if (!base::isUsable(id))
        return Status::error(base::unusableIdMessage("environment"));
    auto db = base::Database::open(m_dataFile());
    if (!db)
        return db.status();
    // The Env row is deleted before its applications; if that delete fails, the EnvApps delete is
    // not run.
    return base::Transaction::run(*db, [&] {
        if (Status deleted = db->execute("delete from Env where e_id=?", {id}); !deleted)
            return deleted;
        return db->execute("delete from EnvApps where a_e_id=?", {id});
    });
}

Status EnvironmentStore::removeAll()
{
    auto db = base::Database::open(m_dataFile());
    if (!db)
        return db.status();
    // Same order as remove, over all rows: Env first, then EnvApps, with the second delete skipped
    // when the first fails.
    return base::Transaction::run(*db, [&] {
        if (Status deleted = db->execute("delete from Env"); !deleted)
            return deleted;
        return db->execute("delete from EnvApps");
    });
}

} // namespace environments
