// SPDX-License-Identifier: MIT
#include "base/DataFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace base {

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened streams nothing, so it reads as
// empty text.
std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

std::string chooseDataFolder(const std::string& programFolder, const std::string& currentDirectory,
                             const std::string& userFolder, bool programFolderWritable)
{
    // rfind with position 0 is a prefix test. For example, "/usr/bin" picks the user folder even
    // when it is writable, while a writable "/opt/tool" picks the current directory.
    const bool systemFolder = programFolder.rfind("/usr/", 0) == 0 || !programFolderWritable;
    return systemFolder ? userFolder : currentDirectory;
}

bool preparePerUserFolder(const std::string& folder, const std::string& programFolder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // The error from creating the folder is not checked on its own; the is_directory test decides,
    // so a folder that already exists still succeeds.
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error))
        return false;
    const fs::path help = fs::path(programFolder) / "qxhlp.html";
    const fs::path copy = fs::path(folder) / "qxhlp.html";
    // The copy is made only when the bytes differ. A failed copy is ignored and the folder still
    // counts as prepared.
    if (fs::exists(help, error) && fileText(help) != fileText(copy))
        fs::copy_file(help, copy, fs::copy_options::overwrite_existing, error);
    return true;
}

} // namespace base
