// SPDX-License-Identifier: MIT
#include "base/DataFile.h"

#include "base/Database.h"
#include "base/Schema.h"
#include "base/SchemaUpgrade.h"

#include <sqlite3.h>

#include <array>
#include <filesystem>

namespace fs = std::filesystem;

namespace base {
namespace {

// The files the engine keeps beside a data file while it changes it. A journal left by a
// program that stopped in the middle of a change belongs to its data file: they move
// together or not at all.
constexpr std::array<const char*, 3> kCompanions{"-journal", "-wal", "-shm"};

// A probe of an existing file waits this long for a lock before it counts the file as busy.
constexpr std::chrono::milliseconds kProbeBusyTimeout{100};

bool present(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string joinPath(const std::string& directory, const std::string& name)
{
    return (fs::path(directory) / name).string();
}

Status moveFile(const std::string& from, const std::string& to)
{
    if (present(to))
        return Status::error(to + " exists.");
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec == std::errc::cross_device_link) {
        // The backup lies on another file system than the data file: copy, then remove.
        ec.clear();
        fs::copy_file(from, to, fs::copy_options::none, ec);
        if (!ec) {
            fs::remove(from, ec);
        } else {
            std::error_code ignored;
            fs::remove(to, ignored);
        }
    }
    if (ec)
        return Status::error(ec.message());
    return Status::ok();
}

// Moves a data file and whatever journal it has; on failure everything is where it was.
Status moveWithJournal(const std::string& from, const std::string& to)
{
    if (Status moved = moveFile(from, to); !moved)
        return moved;
    std::vector<const char*> movedCompanions;
    for (const char* suffix : kCompanions) {
        if (!present(from + suffix))
            continue;
        if (Status moved = moveFile(from + suffix, to + suffix); !moved) {
            for (const char* back : movedCompanions)
                (void)moveFile(to + back, from + back);
            (void)moveFile(to, from);
            return Status::error("its journal " + from + suffix +
                                 " cannot be moved: " + moved.message());
        }
        movedCompanions.push_back(suffix);
    }
    return Status::ok();
}

void removeWithJournal(const std::string& path)
{
    std::error_code ec;
    fs::remove(path, ec);
    for (const char* suffix : kCompanions)
        fs::remove(path + suffix, ec);
}

// Why a path that exists cannot be a data file at all, without opening it.
std::string notARegularFile(const std::string& path)
{
    std::error_code ec;
    switch (fs::status(path, ec).type()) {
    case fs::file_type::regular:
        return {};
    case fs::file_type::directory:
        return "The database file " + path + " cannot be used: it is a folder.";
    case fs::file_type::fifo:
        return "The database file " + path +
               " cannot be used: it is a named pipe, not a file. It was not opened.";
    case fs::file_type::character:
    case fs::file_type::block:
        return "The database file " + path +
               " cannot be used: it is a device, not a file. It was not opened.";
    case fs::file_type::not_found:
        return "The database file " + path + " cannot be used: it is a link to " +
               fs::read_symlink(path, ec).string() + ", which does not exist.";
    default:
        return "The database file " + path + " cannot be used: it is not a regular file.";
    }
}

enum class FileState
{
    Usable,
    InUse,        // another program holds it locked
    NotADataFile, // some other file, or a database without this program's tables
    Unusable,     // a data file that cannot be read (rights, damage, I/O)
};

struct Probe
{
    FileState state = FileState::Usable;
    std::string reason;
};

Probe classify(const Status& status)
{
    switch (status.code() & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {FileState::InUse, status.message()};
    case SQLITE_NOTADB:
    case SQLITE_OK: // opened, but the tables are not this program's
        return {FileState::NotADataFile, status.message()};
    default:
        return {FileState::Unusable, status.message()};
    }
}

Probe probe(const std::string& path)
{
    Result<Database> db = Database::open(path, kProbeBusyTimeout);
    if (!db)
        return classify(db.status());
    if (Status verified = schema::verify(*db); !verified)
        return classify(verified);
    return {};
}

// Waits while another program holds the file, asking the user from time to time.
// Returns the first state other than "in use", or nullopt when the user chose to quit.
std::optional<Probe> probeWhileInUse(const std::string& path, const DataFilePrompts& prompts)
{
    std::chrono::milliseconds waited{0};
    for (;;) {
        Probe found = probe(path);
        if (found.state != FileState::InUse)
            return found;
        if (waited < kInUseWait) {
            if (!prompts.pause(kInUsePause))
                return std::nullopt;
            waited += kInUsePause;
            continue;
        }
        if (!prompts.retryInUse(path))
            return std::nullopt;
        waited = std::chrono::milliseconds{0};
    }
}

DataFileResult failed(std::string message)
{
    DataFileResult result;
    result.outcome = DataFileOutcome::Failed;
    result.message = std::move(message);
    return result;
}

DataFileResult quit()
{
    DataFileResult result;
    result.outcome = DataFileOutcome::Quit;
    return result;
}

DataFileResult createFresh(const std::string& path)
{
    if (Status status = createDatabase(path); !status)
        return failed(status.message());
    DataFileResult result;
    result.created = true;
    return result;
}

// A name beside path for the new file while the old one is still in place.
std::string newFileName(const std::string& path)
{
    for (int n = 0;; ++n) {
        const std::string candidate = path + ".new" + (n ? std::to_string(n) : std::string());
        bool taken = present(candidate);
        for (const char* suffix : kCompanions)
            taken = taken || present(candidate + suffix);
        if (!taken)
            return candidate;
    }
}

// The new file is made beside the old one first, so that a full disk or a folder without
// rights leaves the old file where it was; only then is the old file moved aside and the new
// one put in its place.
DataFileResult moveAsideAndCreate(const std::string& path, const std::string& currentDirectory)
{
    const std::string backupName = freeBackupName(currentDirectory);
    const std::string backupPath = joinPath(currentDirectory, backupName);
    const std::string fresh = newFileName(path);
    if (Status created = createDatabase(fresh); !created)
        return failed("Cannot create a new database file to replace " + path + ": " +
                      created.message() + "\nThe database file " + path + " was left as it was.");
    if (Status moved = moveWithJournal(path, backupPath); !moved) {
        removeWithJournal(fresh);
        return failed("Cannot keep the database file " + path + " as " + backupPath + ": " +
                      moved.message() + "\nThe database file " + path + " was left as it was.");
    }
    std::error_code ec;
    fs::rename(fresh, path, ec);
    if (ec) {
        removeWithJournal(fresh);
        const Status back = moveWithJournal(backupPath, path);
        return failed("Cannot put the new database file " + fresh + " in place of " + path + ": " +
                      ec.message() +
                      (back ? "\nThe database file " + path + " was left as it was."
                            : "\nThe previous database file is now " + backupPath + "."));
    }
    DataFileResult result;
    result.created = true;
    result.backupName = backupName;
    result.backupPath = backupPath;
    return result;
}

// The tables whose rows are numbered by their largest id, with their id columns.
constexpr std::array<std::pair<const char*, const char*>, 4> kNumberedTables{{
    {"Shortcuts", "s_id"},
    {"SourceLib", "l_id"},
    {"Env", "e_id"},
    {"EnvApps", "a_id"},
}};

std::vector<std::string> idNotes(const std::string& path)
{
    std::vector<std::string> notes;
    Result<Database> db = Database::open(path);
    if (!db)
        return notes;
    for (const auto& [table, column] : kNumberedTables) {
        // A table that cannot be read has nothing to tell here; opening it later will say why.
        if (db->idsExhausted(table, column).valueOr(false))
            notes.push_back("The table " + std::string(table) + " of the database file " + path +
                            " holds the largest id there can be, so its numbering cannot go "
                            "on: new rows take the lowest unused ids instead.");
    }
    return notes;
}

} // namespace

std::string freeBackupName(const std::string& currentDirectory)
{
    for (int n = 0;; ++n) {
        const std::string name = "qxdat.v" + std::to_string(n);
        // A name taken by anything, even a file we may not read, is not free.
        bool taken = present(joinPath(currentDirectory, name));
        for (const char* suffix : kCompanions)
            taken = taken || present(joinPath(currentDirectory, name + suffix));
        if (!taken)
            return name;
    }
}

Status createDatabase(const std::string& path)
{
    Status status = Status::ok();
    {
        Result<Database> db = Database::create(path);
        if (!db)
            return db.status();
        status = schema::createTables(*db);
    }
    if (!status) {
        removeWithJournal(path);
        return Status::error("Cannot create the database file " + path + ": " + status.message());
    }
    return status;
}

Status checkDataFile(const std::string& path)
{
    Result<Database> db = Database::open(path);
    if (!db)
        return db.status();
    return schema::verify(*db);
}

DataFileResult ensureDataFile(const std::string& path, bool firstRun,
                              const std::string& currentDirectory, const DataFilePrompts& prompts)
{
    if (!present(path)) {
        if (!firstRun && !prompts.confirmCreateMissing(path))
            return quit();
        return createFresh(path);
    }
    if (const std::string refused = notARegularFile(path); !refused.empty())
        return failed(refused);

    const std::optional<Probe> found = probeWhileInUse(path, prompts);
    if (!found)
        return quit();
    if (firstRun)
        return moveAsideAndCreate(path, currentDirectory);

    switch (found->state) {
    case FileState::Usable: {
        DataFileResult result;
        // A file of an earlier schema is brought up to date; one that cannot be written to
        // keeps working as it is.
        if (Status upgraded = upgradeDataFile(path); !upgraded)
            result.message = upgraded.message();
        result.notes = idNotes(path);
        return result;
    }
    case FileState::NotADataFile: {
        const std::string backup = joinPath(currentDirectory, freeBackupName(currentDirectory));
        if (!prompts.confirmReplaceUnusable(path, found->reason, backup))
            return quit();
        return moveAsideAndCreate(path, currentDirectory);
    }
    case FileState::InUse:
    case FileState::Unusable:
        break;
    }
    return failed("The database file " + path + " cannot be used: " + found->reason +
                  "\nIt was left as it was; Scrivlet will use it once it can be read.");
}

} // namespace base
