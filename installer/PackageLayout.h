// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace installer {

// Where the package starts in the installer's file: the installer program is padded to exactly
// this size by the packer, which refuses to build when the program has outgrown it.
inline constexpr std::uint32_t PACKAGE_OFFSET = 0x200000;

// The header, then the table of fixed-size records, then the files' bytes back to back.
inline constexpr std::uint32_t kHeaderSize = 0x114;
inline constexpr std::uint32_t kEntrySize = 76;
inline constexpr std::uint32_t TABLE_OFFSET = PACKAGE_OFFSET + kHeaderSize;

// Header fields, as offsets from the start of the package.
inline constexpr std::size_t kProductNameOffset = 0x000;
inline constexpr std::size_t kProductNameWidth = 64;
inline constexpr std::size_t kCompanyNameOffset = 0x040;
inline constexpr std::size_t kCompanyNameWidth = 64;
inline constexpr std::size_t kDefaultFolderOffset = 0x080;
inline constexpr std::size_t kDefaultFolderWidth = 128;
inline constexpr std::size_t kFileCountOffset = 0x100;
inline constexpr std::size_t kTableEndOffset = 0x104;
inline constexpr std::size_t kProgramIndexOffset = 0x108;
inline constexpr std::size_t kStartupShortcutOffset = 0x10C;
inline constexpr std::size_t kShowLicenseOffset = 0x110;

// Record fields, as offsets from the start of the record.
inline constexpr std::size_t kEntryNameOffset = 0;
inline constexpr std::size_t kEntryNameWidth = 64;
inline constexpr std::size_t kEntryDestinationOffset = 64;
inline constexpr std::size_t kEntryDataOffsetOffset = 68;
inline constexpr std::size_t kEntrySizeOffset = 72;

// The bytes after a text field's terminator; the reader never looks at them.
inline constexpr std::uint8_t kFillByte = 0xCC;

enum Destination : std::uint32_t
{
    DEST_APPLICATION = 0,
    DEST_WINDOWS = 1,
    DEST_SYSTEM = 2
};

} // namespace installer
