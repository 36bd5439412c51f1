// SPDX-License-Identifier: MIT
#pragma once

#include "app/Status.h"

#include <functional>
#include <string>

namespace app {

// Questions the start-up rule may have to ask the user.
struct DataFilePrompts
{
    // The data file is missing: true to create a new one, false to quit.
    std::function<bool(const std::string& path)> confirmCreateMissing;
    // The data file exists but cannot be used (reason says why): true to move it aside
    // under backupName and create a new one, false to quit.
    std::function<bool(const std::string& path, const std::string& reason,
                       const std::string& backupName)>
        confirmReplaceUnusable;
};

enum class DataFileOutcome
{
    Ready,  // the data file exists and holds the five tables
    Quit,   // the user chose to quit
    Failed, // the file could not be made ready; message says why
};

struct DataFileResult
{
    DataFileOutcome outcome = DataFileOutcome::Ready;
    std::string message;    // Failed: why; Ready: why an earlier schema could not be upgraded
    std::string backupName; // set when an existing file was moved aside
    bool created = false;
};

// Makes sure the data file at path can be used. A first run never reuses an existing file:
// it moves it aside as "qxdat.v<N>" (lowest free N) in currentDirectory and starts with a
// new one. Later runs ask before creating a missing file. No existing file is ever
// overwritten. An existing file of an earlier schema is upgraded, every row kept.
DataFileResult ensureDataFile(const std::string& path, bool firstRun,
                              const std::string& currentDirectory, const DataFilePrompts& prompts);

// The backup name "qxdat.v<N>" with the lowest N for which no file in currentDirectory
// can be opened.
std::string freeBackupName(const std::string& currentDirectory);

// Creates a new data file with the five empty tables. Leaves nothing behind on failure.
Status createDatabase(const std::string& path);

// Tells whether an existing file is a data file with the five tables.
Status checkDataFile(const std::string& path);

} // namespace app
