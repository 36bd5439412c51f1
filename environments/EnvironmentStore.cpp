// SPDX-License-Identifier: MIT
#include "environments/EnvironmentStore.h"

#include "base/Database.h"

namespace environments {

using base::Status;

std::vector<Environment> EnvironmentStore::list(Status& status) const
{
    std::vector<Environment> environments;
    auto db = base::Database::open(m_dataFile(), status);
    if (!db)
        return environments;
    status = db->query("select e_id, e_name, e_desc from Env", {}, [&](const base::SqlRow& row) {
        environments.push_back({base::rowIdAt(row, 0), row.text(1), row.text(2)});
    });
    return environments;
}

std::vector<Application> EnvironmentStore::applicationsOf(const base::RowId& id,
                                                          Status& status) const
{
    std::vector<Application> applications;
    if (!base::isUsable(id)) {
        status = Status::error(base::unusableIdMessage("environment"));
        return applications;
    }
    auto db = base::Database::open(m_dataFile(), status);
    if (!db)
        return applications;
    status = db->query("select a_name, a_cmdline, a_path from EnvApps where a_e_id=? "
                       "order by a_id",
                       {id}, [&](const base::SqlRow& row) {
                           applications.push_back({row.text(0), row.text(1), row.text(2)});
                       });
    return applications;
}

Status EnvironmentStore::checkWidths(const Application& application)
{
    if (Status s = base::checkWidth(application.path, kApplicationPath); !s)
        return s;
    if (Status s = base::checkWidth(application.commandLine, kCommandLine); !s)
        return s;
    return base::checkWidth(application.name, kApplicationName);
}

Status EnvironmentStore::checkWidths(const std::string& name, const std::string& description,
                                     const std::vector<Application>& applications)
{
    if (Status s = base::checkWidth(name, kEnvironmentName); !s)
        return s;
    if (Status s = base::checkWidth(description, kEnvironmentDescription); !s)
        return s;
    for (const Application& application : applications) {
        if (Status s = checkWidths(application); !s)
            return s;
    }
    return Status::ok();
}

std::int64_t EnvironmentStore::add(const std::string& name, const std::string& description,
                                   const std::vector<Application>& applications, Status& status)
{
    status = checkWidths(name, description, applications);
    if (!status)
        return -1;
    auto db = base::Database::open(m_dataFile(), status);
    if (!db)
        return -1;
    base::Transaction transaction(*db);
    if (status = transaction.beginStatus(); !status)
        return -1;
    const auto envId = db->nextId("Env", "e_id", status);
    if (!envId)
        return -1;
    status = db->execute("insert into Env(e_id, e_name, e_desc) values(?, ?, ?)",
                         {*envId, name, description});
    if (!status)
        return -1;
    for (const Application& application : applications) {
        // Asked for each row: when the numbering cannot go on, the next id is the lowest
        // unused one, which counting up from the last would not find.
        const auto appId = db->nextId("EnvApps", "a_id", status);
        if (!appId)
            return -1;
        status = db->execute(
            "insert into EnvApps(a_id, a_e_id, a_name, a_cmdline, a_path) values(?, ?, ?, ?, ?)",
            {*appId, *envId, application.name, application.commandLine, application.path});
        if (!status)
            return -1;
    }
    status = transaction.commit();
    return status ? *envId : -1;
}

Status EnvironmentStore::remove(const base::RowId& id)
{
    if (!base::isUsable(id))
        return Status::error(base::unusableIdMessage("environment"));
    Status status = Status::ok();
    auto db = base::Database::open(m_dataFile(), status);
    if (!db)
        return status;
    return base::Transaction::run(*db, [&] {
        if (Status deleted = db->execute("delete from Env where e_id=?", {id}); !deleted)
            return deleted;
        return db->execute("delete from EnvApps where a_e_id=?", {id});
    });
}

Status EnvironmentStore::removeAll()
{
    Status status = Status::ok();
    auto db = base::Database::open(m_dataFile(), status);
    if (!db)
        return status;
    return base::Transaction::run(*db, [&] {
        if (Status deleted = db->execute("delete from Env"); !deleted)
            return deleted;
        return db->execute("delete from EnvApps");
    });
}

} // namespace environments
