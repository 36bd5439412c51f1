// SPDX-License-Identifier: MIT
#include "installer/PackageReader.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>

namespace installer {

namespace {

// Parses and checks a package's header and file table from a ByteSource, refusing the package with
// a "The package is damaged" message at the first problem. readPackage reads the fixed header and
// takes its three texts and five little-endian numbers. It then reads each fixed-size record and
// checks its name and its byte range against the data area after the table. Last, it reads entry
// 0's bytes as the licence, and nothing is returned until every record has passed.
std::uint32_t readU32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The text up to its terminator; none when the field holds no NUL within its width.
std::optional<std::string> readText(const std::uint8_t* field, std::size_t width)
{
    const void* end = std::memchr(field, 0, width);
    if (!end)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(field),
                       static_cast<const std::uint8_t*>(end) - field);
}

base::Result<Package> damaged(const std::string& why)
{
    return base::Status::error("The package is damaged: " + why + ".");
}

} // namespace

bool isPlainFileName(std::string_view name)
{
    // ".." anywhere in a name is refused, so "a..b" fails too, along with an empty name, "." and
    // any name holding / or \.
    return !name.empty() && name != "." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find("..") == std::string_view::npos;
}

base::Result<Package> readPackage(const ByteSource& source, std::uint64_t packageOffset)
{
    Package package;
    std::array<std::uint8_t, kHeaderSize> header{};
    if (source.readAt(packageOffset, header.data(), header.size()) !=
        static_cast<std::int64_t>(header.size()))
        return damaged("its header is cut short");

    const auto productName = readText(&header[kProductNameOffset], kProductNameWidth);
    const auto companyName = readText(&header[kCompanyNameOffset], kCompanyNameWidth);
    const auto defaultFolder = readText(&header[kDefaultFolderOffset], kDefaultFolderWidth);
    if (!productName)
        return damaged("the product name has no end");
    if (!companyName)
        return damaged("the company name has no end");
    if (!defaultFolder)
        return damaged("the default folder has no end");
    // The product names the menu folder: it must stay a single folder name.
    if (!isPlainFileName(*productName))
        return damaged("the product name \"" + *productName + "\" cannot name a menu folder");

    PackageHeader& head = package.header;
    head.productName = *productName;
    head.companyName = *companyName;
    head.defaultFolder = *defaultFolder;
    // Numbers are little-endian: the bytes 03 00 00 00 give 3.
    head.fileCount = readU32(&header[kFileCountOffset]);
    head.tableEnd = readU32(&header[kTableEndOffset]);
    head.programIndex = readU32(&header[kProgramIndexOffset]);
    head.startupShortcut = readU32(&header[kStartupShortcutOffset]);
    head.showLicense = readU32(&header[kShowLicenseOffset]);

    const std::uint64_t tableOffset = packageOffset + kHeaderSize;
    const std::uint64_t fileSize = source.size();
    // The header read succeeded, so the file reaches tableOffset and this subtraction cannot wrap;
    // with 200 bytes after the header, room is 200 / 76 = 2 records.
    const std::uint64_t room = (fileSize - tableOffset) / kEntrySize;
    if (head.fileCount > room)
        return damaged("it names " + std::to_string(head.fileCount) +
                       " files but has room for the records of " + std::to_string(room));
    // An empty table has no program, so the index is checked only when there are records.
    if (head.fileCount > 0 && head.programIndex >= head.fileCount)
        return damaged("its program is file " + std::to_string(head.programIndex) +
                       " of a table of " + std::to_string(head.fileCount));

    // fileCount is at most room, so dataStart never passes fileSize and dataRoom cannot wrap.
    const std::uint64_t dataStart = tableOffset + std::uint64_t{kEntrySize} * head.fileCount;
    const std::uint64_t dataRoom = fileSize - dataStart;
    std::uint64_t totalSize = 0;
    package.entries.reserve(head.fileCount);
    for (std::uint32_t i = 0; i < head.fileCount; ++i) {
        std::array<std::uint8_t, kEntrySize> record{};
        // Each record is read at its own absolute offset, in table order.
        if (source.readAt(tableOffset + std::uint64_t{kEntrySize} * i, record.data(),
                          record.size()) != static_cast<std::int64_t>(record.size()))
            return damaged("its file table is cut short");
        const auto name = readText(&record[kEntryNameOffset], kEntryNameWidth);
        const std::string which = "record " + std::to_string(i);
        if (!name)
            return damaged("the name of " + which + " has no end");
        if (!isPlainFileName(*name))
            return damaged("the name \"" + *name + "\" of " + which + " is not a plain file name");
        PackageEntry entry;
        entry.name = *name;
        entry.destination = readU32(&record[kEntryDestinationOffset]);
        entry.offset = readU32(&record[kEntryDataOffsetOffset]);
        entry.size = readU32(&record[kEntrySizeOffset]);
        // The sum is taken in 64 bits, so a large offset plus size cannot wrap; a record may not
        // start inside the header or the table.
        if (entry.offset < dataStart || std::uint64_t{entry.offset} + entry.size > fileSize)
            return damaged("the bytes of \"" + entry.name + "\" lie outside the package");
        // Records may not point at the same bytes over and over: together they never ask
        // for more than the package holds.
        totalSize += entry.size;
        // Example: two records of 60 bytes each over a 100-byte data area fail here, even when
        // both ranges lie inside it.
        if (totalSize > dataRoom)
            return damaged("its files add up to more than the package holds");
        package.entries.push_back(std::move(entry));
    }

    // The licence is entry 0, and its size is already bounded by dataRoom, so the string is never
    // larger than the data area.
    if (!package.entries.empty()) {
        const PackageEntry& license = package.entries.front();
        package.licenseText.resize(license.size);
        // readAt stops at end of file, so a short count here means the bytes could not all be
        // read.
        if (source.readAt(license.offset, package.licenseText.data(), license.size) !=
            static_cast<std::int64_t>(license.size))
            return damaged("its licence text cannot be read");
    }
    return package;
}

} // namespace installer
