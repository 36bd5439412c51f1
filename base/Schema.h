// SPDX-License-Identifier: MIT
#pragma once

#include "base/Status.h"

#include <array>
#include <string>
#include <string_view>

namespace base {

class Database;

// The five tables of the data file.
namespace schema {

struct TableDefinition
{
    std::string_view name;
    std::string_view createStatement;
    std::string_view columns; // comma-separated, in declaration order
};

// Column widths are enforced by CHECK constraints, since the engine would otherwise keep a
// longer text than its declared width. The constraint names are the messages the user sees.
// Clipboard texts are the exception: a saved clipboard item is never cut, whatever its length.
// Paths are counted in bytes, up to the longest path the system takes.
inline constexpr std::array<TableDefinition, 5> kTables{{
    {"Shortcuts",
     "create table Shortcuts(s_id int NOT NULL CONSTRAINT PK_S_ID PRIMARY KEY, "
     "s_shortcut varchar(12) NOT NULL "
     "CONSTRAINT \"the shortcut holds at most 12 characters\" CHECK(length(s_shortcut)<=12), "
     "s_desc varchar(64) "
     "CONSTRAINT \"the description holds at most 64 characters\" CHECK(length(s_desc)<=64), "
     "s_text varchar(255) NOT NULL "
     "CONSTRAINT \"the text holds at most 255 characters\" CHECK(length(s_text)<=255))",
     "s_id,s_shortcut,s_desc,s_text"},
    {"SourceLib",
     "create table SourceLib(l_id int NOT NULL CONSTRAINT PK_L_ID PRIMARY KEY, "
     "l_lang varchar(20) NOT NULL "
     "CONSTRAINT \"the language holds at most 20 characters\" CHECK(length(l_lang)<=20), "
     "l_field VarChar(30) NOT NULL "
     "CONSTRAINT \"the category holds at most 30 characters\" CHECK(length(l_field)<=30), "
     "l_desc VarChar(120) "
     "CONSTRAINT \"the description holds at most 120 characters\" CHECK(length(l_desc)<=120), "
     "l_path VarChar(4096) NOT NULL "
     "CONSTRAINT \"the path holds at most 4096 bytes\" "
     "CHECK(length(CAST(l_path AS BLOB))<=4096),"
     "l_openwith VarChar(100) "
     "CONSTRAINT \"the open-with value holds at most 100 characters\" "
     "CHECK(length(l_openwith)<=100),"
     "l_filename VarCHar(30) NOT NULL "
     "CONSTRAINT \"the file name holds at most 30 characters\" CHECK(length(l_filename)<=30))",
     "l_id,l_lang,l_field,l_desc,l_path,l_openwith,l_filename"},
    {"Env",
     "create table Env(e_id int NOT NULL CONSTRAINT PK_E_ID PRIMARY KEY,"
     "e_name varchar(20) NOT NULL "
     "CONSTRAINT \"the environment name holds at most 20 characters\" CHECK(length(e_name)<=20),"
     "e_desc varchar(60) "
     "CONSTRAINT \"the description holds at most 60 characters\" CHECK(length(e_desc)<=60))",
     "e_id,e_name,e_desc"},
    {"EnvApps",
     "create table EnvApps(a_id int NOT NULL CONSTRAINT PK_A_ID PRIMARY KEY,a_e_id int NOT NULL,"
     "a_name varchar(20) "
     "CONSTRAINT \"the application name holds at most 20 characters\" CHECK(length(a_name)<=20),"
     "a_cmdline varchar(60) "
     "CONSTRAINT \"the command line holds at most 60 characters\" CHECK(length(a_cmdline)<=60),"
     "a_path varchar(4096) "
     "CONSTRAINT \"the path holds at most 4096 bytes\" "
     "CHECK(length(CAST(a_path AS BLOB))<=4096))",
     "a_id,a_e_id,a_name,a_cmdline,a_path"},
    {"Clipboard",
     "create table Clipboard(c_id int NOT NULL CONSTRAINT PK_C_ID PRIMARY KEY,"
     "c_text varchar(120) NOT NULL)",
     "c_id,c_text"},
}};

// Creates the five tables, in order, in a new database. All or nothing.
Status createTables(Database& db);

// Tells whether the database holds the five tables with their columns;
// the message names what is missing.
Status verify(Database& db);

} // namespace schema
} // namespace base
