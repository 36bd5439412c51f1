// SPDX-License-Identifier: MIT
#pragma once

#include "base/Status.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace base {

// Questions the start-up rule may have to ask the user, and how it waits.
struct DataFilePrompts
{
    // The data file is missing: true to create a new one, false to quit.
    std::function<bool(const std::string& path)> confirmCreateMissing;
    // The file is not a data file of this program (reason says why): true to keep it
    // under backupPath and create a new one, false to quit.
    std::function<bool(const std::string& path, const std::string& reason,
                       const std::string& backupPath)>
        confirmReplaceUnusable;
    // Another program has held the file locked for a while: true to try again, false to quit.
    std::function<bool(const std::string& path)> retryInUse;
    // Lets the program go on (answer signals, paint) for the given time while it waits for
    // another program's lock to go; false when it is to quit instead of waiting on.
    std::function<bool(std::chrono::milliseconds)> pause;
};

// How long a locked data file is waited for before the user is asked, in steps of
// kInUsePause.
inline constexpr std::chrono::milliseconds kInUseWait{10000};
inline constexpr std::chrono::milliseconds kInUsePause{250};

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
    std::string backupName; // set when an existing file was moved aside: "qxdat.v<N>"
    std::string backupPath; // and where it now is
    bool created = false;
    // Things about a usable file that the user is to be told once, at start.
    std::vector<std::string> notes;
};

// Makes sure the data file at path can be used. A first run never reuses an existing file:
// it moves it aside as "qxdat.v<N>" (lowest free N) in currentDirectory, together with its
// journal, once a new file has been made beside it; the old file stays in place when that
// fails. Later runs ask before creating a missing file, wait for a file that another
// program holds locked, and offer to keep aside only a file that is not a data file of this
// program. Only regular files are opened. No existing file is ever overwritten. An existing
// file of an earlier schema is upgraded, every row kept.
DataFileResult ensureDataFile(const std::string& path, bool firstRun,
                              const std::string& currentDirectory, const DataFilePrompts& prompts);

// The backup name "qxdat.v<N>" with the lowest N for which nothing in currentDirectory
// bears that name or the name of one of its journal files.
std::string freeBackupName(const std::string& currentDirectory);

// Creates a new data file with the five empty tables. Leaves nothing behind on failure.
Status createDatabase(const std::string& path);

// Tells whether an existing file is a data file with the five tables.
Status checkDataFile(const std::string& path);

} // namespace base
