// SPDX-License-Identifier: MIT
#pragma once

#include "base/Result.h"
#include "base/Status.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace base {

// A value bound to a statement parameter: NULL, a whole number or a text.
using SqlValue = std::variant<std::monostate, std::int64_t, std::string>;

// One result row, read by column name or index.
class SqlRow
{
public:
    explicit SqlRow(sqlite3_stmt* statement) : m_statement(statement) {}

    int columnCount() const;
    int columnIndex(std::string_view name) const; // -1 when there is no such column
    bool isNull(int column) const;
    // How the engine stores the column's value in this row.
    enum class StorageClass
    {
        Integer,
        Real,
        Text,
        Blob,
        Null
    };
    StorageClass storageClass(int column) const;
    std::int64_t integer(int column) const;
    std::string text(int column) const;
    std::int64_t integer(std::string_view name) const;
    std::string text(std::string_view name) const;

private:
    sqlite3_stmt* m_statement;
};

// An open data file. Every operation opens its own connection and lets it go when done,
// so nothing holds the file between operations. Values always travel as bound parameters.
class Database
{
public:
    // How long a statement waits for another program's lock before it fails as busy.
    static constexpr std::chrono::milliseconds kBusyTimeout{3000};

    // Opens an existing data file for reading and writing. Anything but a regular file (a
    // named pipe, a device) is refused without being opened.
    static Result<Database> open(const std::string& path,
                                 std::chrono::milliseconds busyTimeout = kBusyTimeout);
    // Creates a new, empty data file; fails when the file exists.
    static Result<Database> create(const std::string& path);

    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    Status execute(std::string_view sql, std::initializer_list<SqlValue> params = {});
    Status execute(std::string_view sql, const std::vector<SqlValue>& params);
    // Runs a query and calls onRow for each row, in the order the engine returns them.
    Status query(std::string_view sql, std::initializer_list<SqlValue> params,
                 const std::function<void(const SqlRow&)>& onRow);

    // Opens the data file at path and makes one item of each row the query returns.
    template <typename T>
    static Result<std::vector<T>> collect(const std::string& path, std::string_view sql,
                                          std::initializer_list<SqlValue> params,
                                          const std::function<T(const SqlRow&)>& make)
    {
        Result<Database> db = open(path);
        if (!db)
            return db.status();
        std::vector<T> items;
        if (Status status =
                db->query(sql, params, [&](const SqlRow& row) { items.push_back(make(row)); });
            !status)
            return status;
        return items;
    }

    // The id for a new row: the table's largest id plus one, 0 for an empty table. Ids that
    // are not whole numbers are passed over. When the largest id is the greatest one there can
    // be, the numbering cannot go on and the lowest unused id from 0 up is given instead.
    // Table and column are names from the program's own code, never user input.
    Result<std::int64_t> nextId(std::string_view table, std::string_view idColumn);
    // Opens the data file at path and runs add in one transaction, committed when add gives
    // the new row's id; otherwise nothing of it reaches the file.
    static Result<std::int64_t>
    addInTransaction(const std::string& path,
                     const std::function<Result<std::int64_t>(Database&)>& add);
    // Inserts one row under nextId(table, idColumn): the id is the insert's first parameter,
    // before the others given. Gives the id.
    Result<std::int64_t> insertWithNextId(std::string_view table, std::string_view idColumn,
                                          std::string_view insert,
                                          std::initializer_list<SqlValue> others);
    // True when the table's largest id is the greatest one there can be.
    Result<bool> idsExhausted(std::string_view table, std::string_view idColumn);

    Result<bool> hasTable(std::string_view table);
    // The table's column names, in declaration order.
    Result<std::vector<std::string>> columnsOf(std::string_view table);

    const std::string& path() const { return m_path; }

private:
    Database(sqlite3* handle, std::string path) : m_handle(handle), m_path(std::move(path)) {}
    Status errorStatus(std::string_view what) const;
    Status run(std::string_view sql, const SqlValue* params, std::size_t count,
               const std::function<void(const SqlRow&)>* onRow);

    sqlite3* m_handle = nullptr;
    std::string m_path;
};

// Groups statements so that either all of them reach the file or none does.
// Rolled back on destruction unless committed.
class Transaction
{
public:
    explicit Transaction(Database& db);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    const Status& beginStatus() const { return m_begin; }
    Status commit();

    // Runs work inside a transaction and commits it when work succeeds; otherwise nothing
    // of it reaches the file.
    static Status run(Database& db, const std::function<Status()>& work);

private:
    Database& m_db;
    Status m_begin;
    bool m_open = false;
};

} // namespace base
