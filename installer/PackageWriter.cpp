// SPDX-License-Identifier: MIT
#include "installer/PackageWriter.h"

#include "installer/PackageLayout.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace installer {

namespace {

// Stores value least significant byte first in the four bytes starting at at. The caller must have
// sized bytes to hold them, since operator[] does no bounds check. Example: 0x01020304 is stored
// as bytes 04 03 02 01.
void putU32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

bool putText(std::string& bytes, std::size_t at, std::size_t width, const std::string& text)
{
    // Refuses text that leaves no room for the terminator, so a width of 64 takes at most 63
    // characters. It also refuses text with an embedded NUL, which would cut the field short when
    // read back.
    if (text.size() >= width || text.find('\0') != std::string::npos)
        return false;
    // The whole field is filled with kFillByte first, then the text and one terminator overwrite
    // its start. Bytes after the terminator therefore hold the fill value, not zeros.
    std::memset(bytes.data() + at, kFillByte, width);
    std::memcpy(bytes.data() + at, text.data(), text.size());
    bytes[at + text.size()] = '\0';
    return true;
}

bool parseNumber(std::string_view text, std::uint32_t& value)
{
    // from_chars accepts only unsigned decimal digits, with no sign and no spaces. An empty view
    // fails, and so does a value above 4294967295.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters, as in "1x" or "1 2", also fail, because end must reach the end of the
    // view.
    return error == std::errc() && end == text.data() + text.size();
}

// The next space-separated word of line, removed from it.
std::string_view takeWord(std::string_view& line)
{
    // Only the space character separates words, so tabs stay inside a word.
    const auto start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    const auto end = line.find(' ');
    const std::string_view word = line.substr(0, end);
    // Exactly one separator after the word is dropped, so the rest keeps any further spaces. For
    // "file 2 a b c" the word is "file" and line becomes "2 a b c".
    line = end == std::string_view::npos ? std::string_view() : line.substr(end + 1);
    return word;
}

} // namespace

// head starts as the header plus one fixed-size entry per file, all zeros until filled. With three
// files its size is kHeaderSize + 3 * kEntrySize.
base::Result<std::string> packageHead(const PackageSpec& spec,
                                      const std::vector<std::uint64_t>& sizes,
                                      std::uint64_t packageOffset)
{
    const std::uint64_t count = spec.files.size();
    std::string head(kHeaderSize + kEntrySize * count, '\0');
    if (!putText(head, kProductNameOffset, kProductNameWidth, spec.productName))
        return base::Status::error("the product name does not fit in 63 bytes");
    if (!putText(head, kCompanyNameOffset, kCompanyNameWidth, spec.companyName))
        return base::Status::error("the company name does not fit in 63 bytes");
    if (!putText(head, kDefaultFolderOffset, kDefaultFolderWidth, spec.defaultFolder))
        return base::Status::error("the default folder does not fit in 127 bytes");
    // The table end is relative to the package start. The data offsets below are absolute within
    // the installer, so they add packageOffset.
    const std::uint64_t tableEnd = kHeaderSize + kEntrySize * count;
    putU32(head, kFileCountOffset, static_cast<std::uint32_t>(count));
    putU32(head, kTableEndOffset, static_cast<std::uint32_t>(tableEnd));
    putU32(head, kProgramIndexOffset, spec.programIndex);
    putU32(head, kStartupShortcutOffset, spec.startupShortcut);
    putU32(head, kShowLicenseOffset, spec.showLicense);

    // File data starts right after the table, and each file follows the previous one with no gap.
    // With packageOffset P, table end T and sizes 10 and 20, the offsets are P+T and P+T+10.
    std::uint64_t offset = packageOffset + tableEnd;
    for (std::size_t i = 0; i < count; ++i) {
        const PackedFile& file = spec.files[i];
        const std::size_t at = kHeaderSize + kEntrySize * i;
        if (!putText(head, at + kEntryNameOffset, kEntryNameWidth, file.name))
            return base::Status::error("the file name \"" + file.name +
                                       "\" does not fit in 63 bytes");
        // A missing size counts as zero, so a shorter sizes vector gives zero-length entries
        // instead of reading past its end.
        const std::uint64_t size = i < sizes.size() ? sizes[i] : 0;
        // This check runs before the casts, so every stored offset and size fits in 32 bits. The
        // last file may end exactly at 2^32 - 1.
        if (offset + size > std::numeric_limits<std::uint32_t>::max())
            return base::Status::error("the package outgrows 4 GiB at \"" + file.name + "\"");
        putU32(head, at + kEntryDestinationOffset, file.destination);
        putU32(head, at + kEntryDataOffsetOffset, static_cast<std::uint32_t>(offset));
        putU32(head, at + kEntrySizeOffset, static_cast<std::uint32_t>(size));
        offset += size;
    }
    return head;
}

base::Status writeInstaller(const std::string& programPath, const PackageSpec& spec,
                            const std::string& outputPath, std::uint64_t packageOffset)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // The sizes measured here are the ones written into the table, so the source files must not
    // change between measuring and copying.
    const std::uint64_t programSize = fs::file_size(programPath, error);
    if (error)
        return base::Status::error("cannot read the installer program " + programPath + ": " +
                                   error.message());
    // The program must fit before packageOffset. When both are equal, no padding is written.
    if (programSize > packageOffset)
        return base::Status::error("the installer program " + programPath + " is " +
                                   std::to_string(programSize) + " bytes, larger than " +
                                   "PACKAGE_OFFSET (" + std::to_string(packageOffset) +
                                   " bytes): raise PACKAGE_OFFSET in installer/PackageLayout.h");
    std::vector<std::uint64_t> sizes;
    for (const PackedFile& file : spec.files) {
        sizes.push_back(fs::file_size(file.sourcePath, error));
        if (error)
            return base::Status::error("cannot read " + file.sourcePath + ": " + error.message());
    }
    auto head = packageHead(spec, sizes, packageOffset);
    if (!head)
        return head.status();

    // Output goes to a sibling ".partial" file, which is renamed over outputPath only after the
    // size check passes, so outputPath is not replaced by a short file.
    const std::string partial = outputPath + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        std::ifstream program(programPath, std::ios::binary);
        out << program.rdbuf();
        // The zeros bring the output up to exactly packageOffset, which is the base of the offsets
        // computed in packageHead.
        const std::string padding(packageOffset - programSize, '\0');
        out.write(padding.data(), static_cast<std::streamsize>(padding.size()));
        out.write(head.value().data(), static_cast<std::streamsize>(head.value().size()));
        for (std::size_t i = 0; i < spec.files.size(); ++i) {
            std::ifstream file(spec.files[i].sourcePath, std::ios::binary);
            // Inserting the rdbuf of an empty file sets failbit on out, so zero-length files are
            // skipped instead of copied.
            if (sizes[i] > 0)
                out << file.rdbuf();
        }
        out.flush();
        // The final position must equal packageOffset, plus the head, plus every file size. A
        // source that shrank or could not be opened leaves the output short, and the write is
        // refused.
        if (!out ||
            static_cast<std::uint64_t>(out.tellp()) != packageOffset + head.value().size() + [&] {
                std::uint64_t total = 0;
                for (auto size : sizes)
                    total += size;
                return total;
            }())
            return base::Status::error("cannot write " + partial);
    }
    // The owner may read, write and run the result; group and others may read and run it.
    fs::permissions(partial,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    error);
    fs::rename(partial, outputPath, error);
    if (error)
        return base::Status::error("cannot write " + outputPath + ": " + error.message());
    return base::Status::ok();
}

base::Result<PackageSpec> parseManifest(std::string_view text)
{
    PackageSpec spec;
    // getline splits only on '\n'; the '\r' of CRLF lines is removed just below.
    std::istringstream lines{std::string(text)};
    std::string lineText;
    int lineNumber = 0;
    while (std::getline(lines, lineText)) {
        ++lineNumber;
        std::string_view line = lineText;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::string_view key = takeWord(line);
        // Blank lines and lines whose first word starts with "#" are skipped. A "#" later in a
        // line is kept as part of the value.
        if (key.empty() || key.front() == '#')
            continue;
        auto bad = [&](const std::string& why) {
            return base::Status::error("line " + std::to_string(lineNumber) + ": " + why);
        };
        std::uint32_t number = 0;
        if (key == "product") {
            // The value is the rest of the line after one space, so inner and trailing spaces are
            // kept, and an empty value is accepted.
            spec.productName = std::string(line);
        } else if (key == "company") {
            spec.companyName = std::string(line);
        } else if (key == "folder") {
            spec.defaultFolder = std::string(line);
        } else if (key == "program" || key == "startup" || key == "license") {
            // The whole rest of the line must be one number. "startup  1", with two spaces, fails
            // because the second space stays in line.
            if (!parseNumber(line, number))
                return bad(std::string(1, '"').append(key).append("\" needs a number"));
            (key == "program"   ? spec.programIndex
             : key == "startup" ? spec.startupShortcut
                                : spec.showLicense) = number;
        } else if (key == "file") {
            PackedFile file;
            // The destination is taken as a word, so extra spaces before it are allowed. The name
            // is one word, and the source path is everything after it, spaces included.
            if (!parseNumber(takeWord(line), file.destination))
                return bad("\"file\" needs a destination number");
            file.name = std::string(takeWord(line));
            file.sourcePath = std::string(line);
            if (file.name.empty() || file.sourcePath.empty())
                return bad("\"file\" needs a name and a source path");
            // Files keep manifest order, which is the order packageHead lays out their data. A
            // repeated setting of any other key overwrites the earlier value.
            spec.files.push_back(std::move(file));
        } else {
            return bad("unknown setting \"" + std::string(key) + "\"");
        }
    }
    if (spec.files.empty())
        return base::Status::error("the manifest names no file");
    // programIndex must name one of the files, so index 2 needs at least three file lines.
    if (spec.programIndex >= spec.files.size())
        return base::Status::error("the program index lies outside the file list");
    return spec;
}

} // namespace installer
