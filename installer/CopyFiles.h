// SPDX-License-Identifier: MIT
#pragma once

#include "installer/ByteSource.h"
#include "installer/Destinations.h"
#include "installer/Package.h"

#include <string>
#include <vector>

namespace installer {

// What copying needs from the windows around it.
class CopyHost
{
public:
    enum class Overwrite
    {
        Yes,
        No,
        YesToAll,
        NotAsked // the question could not be put
    };

    virtual ~CopyHost() = default;
    // The progress window, for fileCount files; it goes when copying ends, either way.
    virtual void beginProgress(std::uint32_t fileCount) = 0;
    virtual void endProgress() = 0;
    virtual void setText(const std::string& text) = 0;
    virtual void step() = 0;
    // The fixed pause after each file's line is shown.
    virtual void pause() = 0;
    virtual Overwrite askOverwrite(const std::string& question) = 0;
    // A message box with an OK button.
    virtual void report(const std::string& message) = 0;
};

enum class CopyOutcome
{
    Completed,
    Stopped // a file could not be deleted, created or written: nothing more was done
};

// Writes every record of the table to its destination, in table order, the licence included.
// An existing file is replaced only when the user agrees (or agreed to all: yesToAll is set and
// kept); "No" leaves it exactly as it was. A record with an unknown destination is reported and
// skipped. Files are written through a buffer of fixed size, whatever their size; a file that
// starts like a program ("\x7fELF" or "#!") is made executable.
CopyOutcome copyFiles(const ByteSource& package, const std::vector<PackageEntry>& entries,
                      const InstallPlaces& places, bool& yesToAll, CopyHost& host);

// "The file %s already exists, overwrite?"
std::string overwriteQuestion(const std::string& name);

} // namespace installer
