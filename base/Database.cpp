// SPDX-License-Identifier: MIT
#include "base/Database.h"

#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

namespace base {
namespace {

// Reaching this id means the numbering cannot go on. nextId then searches for a gap, and
// idsExhausted looks for a row that holds exactly this id.
constexpr std::int64_t kLargestId = std::numeric_limits<std::int64_t>::max();

// Opening a named pipe or a device would wait for a writer or read a stream: only regular
// files (or none at all, for a new file) are ever opened.
Status refuseSpecialFile(const std::string& path)
{
    // With an error_code, a path that does not exist gives not_found instead of throwing, and
    // falls to default, so a file still to be created is not refused. status follows links, so a
    // link to a pipe is refused as a pipe.
    std::error_code ec;
    const auto type = std::filesystem::status(path, ec).type();
    switch (type) {
    case std::filesystem::file_type::fifo:
        return Status::error("The database file " + path + " is a named pipe, not a file.");
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block:
        return Status::error("The database file " + path + " is a device, not a file.");
    case std::filesystem::file_type::socket:
        return Status::error("The database file " + path + " is a socket, not a file.");
    case std::filesystem::file_type::directory:
        return Status::error("The database file " + path + " is a folder, not a file.");
    default:
        return Status::ok();
    }
}

// params[i] goes to SQLite's 1-based index i+1. Text is bound with SQLITE_TRANSIENT, so the engine
// keeps its own copy, and monostate binds NULL. Binding stops at the first failure and gives the
// engine's message.
Status bindAll(sqlite3* db, sqlite3_stmt* statement, const SqlValue* params, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const int index = static_cast<int>(i) + 1;
        int rc = SQLITE_OK;
        if (const auto* number = std::get_if<std::int64_t>(&params[i]))
            rc = sqlite3_bind_int64(statement, index, *number);
        else if (const auto* text = std::get_if<std::string>(&params[i]))
            rc = sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()),
                                   SQLITE_TRANSIENT);
        else
            rc = sqlite3_bind_null(statement, index);
        if (rc != SQLITE_OK)
            return Status::error(sqlite3_errmsg(db));
    }
    return Status::ok();
}

} // namespace

int SqlRow::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

// Names match without regard to case, and the first matching column wins.
int SqlRow::columnIndex(std::string_view name) const
{
    const int count = columnCount();
    for (int i = 0; i < count; ++i) {
        const char* columnName = sqlite3_column_name(m_statement, i);
        if (columnName && sqlite3_stricmp(columnName, std::string(name).c_str()) == 0)
            return i;
    }
    return -1;
}

bool SqlRow::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

SqlRow::StorageClass SqlRow::storageClass(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return StorageClass::Integer;
    case SQLITE_FLOAT:
        return StorageClass::Real;
    case SQLITE_TEXT:
        return StorageClass::Text;
    case SQLITE_BLOB:
        return StorageClass::Blob;
    default:
        return StorageClass::Null;
    }
}

std::int64_t SqlRow::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

std::string SqlRow::text(int column) const
{
    // The text pointer is NULL for a NULL value. The length comes from sqlite3_column_bytes, asked
    // after the text, so any zero bytes inside the value are kept.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (!data)
        return {};
    return std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

std::int64_t SqlRow::integer(std::string_view name) const
{
    const int index = columnIndex(name);
    // An unknown column name reads as 0, not as an error.
    return index < 0 ? 0 : integer(index);
}

std::string SqlRow::text(std::string_view name) const
{
    const int index = columnIndex(name);
    return index < 0 ? std::string() : text(index);
}

Result<Database> Database::open(const std::string& path, std::chrono::milliseconds busyTimeout)
{
    if (Status refused = refuseSpecialFile(path); !refused)
        return refused;
    sqlite3* handle = nullptr;
    // Without SQLITE_OPEN_CREATE, a missing file fails here and is never made.
    const int rc = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        // The engine may hand back a handle even on failure. The message then comes from it,
        // otherwise from rc, and the handle is closed either way.
        Status failed =
            Status::engineError("Cannot open the database file " + path + ": " +
                                    (handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc)),
                                handle ? sqlite3_extended_errcode(handle) : rc);
        sqlite3_close(handle);
        return failed;
    }
    // Extended codes let engineError carry the detailed code, for example a busy or a locked kind.
    sqlite3_busy_timeout(handle, static_cast<int>(busyTimeout.count()));
    sqlite3_extended_result_codes(handle, 1);
    Database db(handle, path);
    // Reading the schema makes a file that is not a database fail here, not in the middle
    // of the caller's work.
    if (Status read = db.execute("select count(*) from sqlite_master"); !read)
        return read;
    return db;
}

Result<Database> Database::create(const std::string& path)
{
    std::error_code ec;
    // symlink_status makes even a link that points nowhere count as existing, so create never
    // makes a file at a link's target.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
        return Status::error("Cannot create the database file " + path +
                             ": a file of that name exists.");
    sqlite3* handle = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        Status failed =
            Status::engineError("Cannot create the database file " + path + ": " +
                                    (handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc)),
                                handle ? sqlite3_extended_errcode(handle) : rc);
        sqlite3_close(handle);
        return failed;
    }
    // Unlike open, no schema is read here and extended result codes are not switched on.
    sqlite3_busy_timeout(handle, static_cast<int>(kBusyTimeout.count()));
    return Database(handle, path);
}

// The moved-from object keeps a null handle, so its destructor's sqlite3_close does nothing.
Database::Database(Database&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_path(std::move(other.m_path))
{
}

Database& Database::operator=(Database&& other) noexcept
{
    if (this != &other) {
        // The current connection is closed before another one is taken over, so none is left open.
        sqlite3_close(m_handle);
        m_handle = std::exchange(other.m_handle, nullptr);
        m_path = std::move(other.m_path);
    }
    return *this;
}

Database::~Database()
{
    sqlite3_close(m_handle);
}

// The message is the last failure on this connection, prefixed by what when what is given.
Status Database::errorStatus(std::string_view what) const
{
    std::string message = sqlite3_errmsg(m_handle);
    if (!what.empty())
        message = std::string(what) + ": " + message;
    return Status::engineError(message, sqlite3_extended_errcode(m_handle));
}

// Prepares, binds, then steps until done, passing each row to onRow while the statement is live,
// so an SqlRow must not outlive its callback. Only the first statement in sql is prepared.
Status Database::run(std::string_view sql, const SqlValue* params, std::size_t count,
                     const std::function<void(const SqlRow&)>* onRow)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_handle, sql.data(), static_cast<int>(sql.size()), &statement,
                           nullptr) != SQLITE_OK)
        return errorStatus({});
    Status status = bindAll(m_handle, statement, params, count);
    // A failed bind skips stepping entirely. The statement is finalized on every path.
    while (status) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            status = errorStatus({});
            break;
        }
        if (onRow)
            (*onRow)(SqlRow(statement));
    }
    sqlite3_finalize(statement);
    return status;
}

Status Database::execute(std::string_view sql, std::initializer_list<SqlValue> params)
{
    return run(sql, params.begin(), params.size(), nullptr);
}

Status Database::execute(std::string_view sql, const std::vector<SqlValue>& params)
{
    return run(sql, params.data(), params.size(), nullptr);
}

Status Database::query(std::string_view sql, std::initializer_list<SqlValue> params,
                       const std::function<void(const SqlRow&)>& onRow)
{
    return run(sql, params.begin(), params.size(), &onRow);
}

// Example: ids 0, 1 and 2 give 3, and an empty table gives 0. The typeof filter passes over ids
// stored as text or real.
Result<std::int64_t> Database::nextId(std::string_view table, std::string_view idColumn)
{
    const std::string t(table);
    const std::string c(idColumn);
    std::optional<std::int64_t> largest;
    if (Status status =
            query("select max(" + c + ") from " + t + " where typeof(" + c + ")='integer'", {},
                  [&](const SqlRow& row) {
                      if (!row.isNull(0))
                          largest = row.integer(0);
                  });
        !status)
        return status;
    if (!largest)
        return std::int64_t{0};
    if (*largest < kLargestId)
        return *largest + 1;

    // The numbering cannot go on: the lowest id from 0 up that no row holds.
    bool zeroTaken = false;
    if (Status status = query("select 1 from " + t + " where " + c + "=0", {},
                              [&](const SqlRow&) { zeroTaken = true; });
        !status)
        return status;
    if (!zeroTaken)
        return std::int64_t{0};
    std::optional<std::int64_t> gap;
    // This finds the smallest taken id a at or above 0 whose a+1 is free. With ids 0, 1, 2, 5 and
    // kLargestId it gives 3. The bound a < kLargestId keeps a+1 from overflowing.
    if (Status status = query("select min(a." + c + ")+1 from " + t + " a where typeof(a." + c +
                                  ")='integer' and a." + c + ">=0 and a." + c +
                                  "<? and not exists(select 1 from " + t + " b where b." + c +
                                  "=a." + c + "+1)",
                              {kLargestId},
                              [&](const SqlRow& row) {
                                  if (!row.isNull(0))
                                      gap = row.integer(0);
                              });
        !status)
        return status;
    // No gap means every id from 0 up to kLargestId is taken.
    if (!gap)
        return Status::error("The table " + t + " has no unused id left.");
    return *gap;
}

Result<bool> Database::idsExhausted(std::string_view table, std::string_view idColumn)
{
    bool exhausted = false;
    if (Status status =
            query("select 1 from " + std::string(table) + " where " + std::string(idColumn) + "=?",
                  {kLargestId}, [&](const SqlRow&) { exhausted = true; });
        !status)
        return status;
    return exhausted;
}

Result<bool> Database::hasTable(std::string_view table)
{
    bool found = false;
    // Table names are compared in lower case on both sides, so "Items" finds "items".
    if (Status status =
            query("select 1 from sqlite_master where type='table' and lower(name)=lower(?)",
                  {std::string(table)}, [&](const SqlRow&) { found = true; });
        !status)
        return status;
    return found;
}

Result<std::vector<std::string>> Database::columnsOf(std::string_view table)
{
    std::vector<std::string> columns;
    if (Status status = query("select name from pragma_table_info(?)", {std::string(table)},
                              [&](const SqlRow& row) { columns.push_back(row.text(0)); });
        !status)
        return status;
    return columns;
}

// "begin immediate" takes the write lock at once, so a busy file fails here and not at a later
// write. The outcome is kept for beginStatus and commit.
Transaction::Transaction(Database& db) : m_db(db), m_begin(db.execute("begin immediate"))
{
    m_open = m_begin.isOk();
}

Transaction::~Transaction()
{
    // A failed rollback cannot be reported from a destructor and is dropped.
    if (m_open)
        (void)m_db.execute("rollback");
}

// On every early return the local Transaction is destroyed, and its destructor rolls back what
// work did.
Status Transaction::run(Database& db, const std::function<Status()>& work)
{
    Transaction transaction(db);
    if (!transaction.beginStatus())
        return transaction.beginStatus();
    if (Status status = work(); !status)
        return status;
    return transaction.commit();
}

// After a successful commit the destructor does nothing. A failed commit stays open, so the
// destructor rolls back. A second commit gives an error, and a transaction that never began gives
// back its begin failure.
Status Transaction::commit()
{
    if (!m_open)
        return m_begin.isOk() ? Status::error("The transaction has already ended.") : m_begin;
    Status status = m_db.execute("commit");
    if (status)
        m_open = false;
    return status;
}

Result<std::int64_t> Database::insertWithNextId(std::string_view table, std::string_view idColumn,
                                                std::string_view insert,
                                                std::initializer_list<SqlValue> others)
{
    // Inside an immediate transaction, as in addInTransaction, no other connection can write
    // between reading the largest id and the insert.
    const Result<std::int64_t> id = nextId(table, idColumn);
    if (!id)
        return id;
    std::vector<SqlValue> params{id.value()};
    params.insert(params.end(), others.begin(), others.end());
    if (Status status = execute(insert, params); !status)
        return status;
    return id;
}

Result<std::int64_t>
Database::addInTransaction(const std::string& path,
                           const std::function<Result<std::int64_t>(Database&)>& add)
{
    // db is declared before transaction, so the transaction is destroyed, and rolls back if still
    // open, before the connection closes.
    Result<Database> db = open(path);
    if (!db)
        return db.status();
    Transaction transaction(*db);
    if (!transaction.beginStatus())
        return transaction.beginStatus();
    // When add fails, the early return lets the transaction's destructor roll back everything add
    // wrote.
    const Result<std::int64_t> id = add(*db);
    if (!id)
        return id;
    if (Status committed = transaction.commit(); !committed)
        return committed;
    return id;
}

} // namespace base
