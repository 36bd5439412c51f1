// SPDX-License-Identifier: MIT
#include "app/DataFile.h"

#include "app/Database.h"
#include "app/Schema.h"
#include "app/SchemaUpgrade.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace app {
namespace {

// A folder counts as unreadable and is tested first; otherwise true when an input stream opens the
// path.
bool canOpenForReading(const std::string& path)
{
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return false;
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

std::string joinPath(const std::string& directory, const std::string& name)
{
    return (fs::path(directory) / name).string();
}

// Tries a rename first; only a cross-device error falls back to copy and remove, and any error
// left over becomes the returned message naming both paths.
Status moveAside(const std::string& path, const std::string& target)
{
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec == std::errc::cross_device_link) {
        // The data file lives on another file system than the backup: copy, then remove.
        ec.clear();
        // With copy_options::none the copy fails when target already exists, so nothing at the
        // backup name is overwritten; if the removal then fails, the copy stays and the error is
        // still returned.
        fs::copy_file(path, target, fs::copy_options::none, ec);
        if (!ec)
            fs::remove(path, ec);
    }
    if (ec)
        return Status::error("Cannot move the database file " + path + " to " + target + ": " +
                             ec.message() + ".");
    return Status::ok();
}

DataFileResult failed(std::string message)
{
    return {DataFileOutcome::Failed, std::move(message), {}, false};
}

DataFileResult createFresh(const std::string& path, std::string backupName)
{
    if (Status status = createDatabase(path); !status)
        return failed(status.message());
    // Ready with created set; backupName stays empty unless an existing file was moved aside
    // first.
    return {DataFileOutcome::Ready, {}, std::move(backupName), true};
}

DataFileResult moveAsideAndCreate(const std::string& path, const std::string& currentDirectory)
{
    const std::string backup = freeBackupName(currentDirectory);
    if (Status status = moveAside(path, joinPath(currentDirectory, backup)); !status)
        return failed(status.message());
    return createFresh(path, backup);
}

} // namespace

std::string freeBackupName(const std::string& currentDirectory)
{
    // Counts N up from 0 with no upper bound: with qxdat.v0 and qxdat.v1 present, the answer is
    // qxdat.v2.
    for (int n = 0;; ++n) {
        const std::string name = "qxdat.v" + std::to_string(n);
        std::error_code ec;
        // A name taken by anything, even a file we may not read, is not free.
        if (!fs::exists(fs::symlink_status(joinPath(currentDirectory, name), ec)) &&
            !canOpenForReading(joinPath(currentDirectory, name)))
            return name;
    }
}

Status createDatabase(const std::string& path)
{
    Status status = Status::ok();
    {
        // The inner block ends db before the file may be removed below.
        std::optional<Database> db = Database::create(path, status);
        if (!db)
            return status;
        status = schema::createTables(*db);
    }
    if (!status) {
        std::error_code ec;
        fs::remove(path, ec);
        return Status::error("Cannot create the database file " + path + ": " + status.message());
    }
    return status;
}

Status checkDataFile(const std::string& path)
{
    Status status = Status::ok();
    std::optional<Database> db = Database::open(path, status);
    if (!db)
        return status;
    return schema::verify(*db);
}

DataFileResult ensureDataFile(const std::string& path, bool firstRun,
                              const std::string& currentDirectory, const DataFilePrompts& prompts)
{
    std::error_code ec;
    // symlink_status makes a dangling link count as existing; on an error ec is set and the path
    // reads as missing.
    const bool exists = fs::exists(fs::symlink_status(path, ec));
    const bool readable = exists && canOpenForReading(path);
    if (exists && !readable)
        return failed("The database file " + path + " exists but cannot be read" +
                      (fs::is_directory(path, ec) ? ": it is a folder." : ": permission denied."));

    // A first run never opens an existing file: a readable one is moved aside unchecked, and a
    // missing one is created without asking.
    if (firstRun) {
        if (readable)
            return moveAsideAndCreate(path, currentDirectory);
        return createFresh(path, {});
    }

    if (!exists) {
        if (!prompts.confirmCreateMissing(path))
            return {DataFileOutcome::Quit, {}, {}, false};
        return createFresh(path, {});
    }

    if (Status usable = checkDataFile(path); !usable) {
        // Computed here only to show in the prompt; moveAsideAndCreate picks the name again, which
        // is the same unless the folder changed meanwhile.
        const std::string backup = freeBackupName(currentDirectory);
        if (!prompts.confirmReplaceUnusable(path, usable.message(), backup))
            return {DataFileOutcome::Quit, {}, {}, false};
        return moveAsideAndCreate(path, currentDirectory);
    }
    // A file of an earlier schema is brought up to date; one that cannot be written to
    // keeps working as it is.
    DataFileResult ready;
    // A failed upgrade does not fail the start: the outcome stays Ready and only message is set.
    if (Status upgraded = upgradeDataFile(path); !upgraded)
        ready.message = upgraded.message();
    return ready;
}

} // namespace app
