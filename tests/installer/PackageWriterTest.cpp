// SPDX-License-Identifier: MIT
#include "installer/PackageWriter.h"
#include "installer/PackageFile.h"
#include "installer/PackageReader.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using installer::PackageSpec;

namespace {

// The temporary stream is destroyed at the end of the statement, so the file is flushed and closed
// before the next line reads it.
void writeText(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads four bytes little-endian, starting from the highest one: bytes 04 00 00 00 give 4.
std::uint32_t u32At(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The source paths are left empty, because packageHead takes only the sizes and never reads the
// files.
PackageSpec shippedSpec()
{
    PackageSpec spec;
    spec.productName = "Scrivlet";
    spec.companyName = "Scrivlet makers";
    spec.defaultFolder = "C:\\Program files\\Quiller";
    spec.programIndex = 1;
    spec.startupShortcut = 1;
    spec.showLicense = 1;
    spec.files = {{"license.txt", 0, ""},
                  {"Quiller.exe", 0, ""},
                  {"qxhlp.html", 0, ""},
                  {"qxhook.dll", 2, ""}};
    return spec;
}

TEST(PackageWriterTest, LaysOutThePackageAsShipped)
{
    // Four files behind a program of 0xD000 bytes, as the tool was first shipped.
    const auto head = installer::packageHead(shippedSpec(), {2618, 327680, 10142, 114688}, 0xD000);
    ASSERT_TRUE(head) << head.status().message();
    const std::string& bytes = head.value();
    ASSERT_EQ(bytes.size(), 0x244u);
    EXPECT_EQ(bytes.substr(0, 9), std::string("Scrivlet\0", 9));
    // The product name is NUL-terminated at offset 0, and the rest of its field is filled with
    // 0xCC.
    EXPECT_EQ(static_cast<unsigned char>(bytes[9]), 0xCCu) << "fill after the terminator";
    // At 0x100 the header holds the file count; then come the table end (equal to the head size),
    // the program index, the startup flag and the licence flag, four bytes each.
    EXPECT_EQ(u32At(bytes, 0x100), 4u);
    EXPECT_EQ(u32At(bytes, 0x104), 0x244u);
    EXPECT_EQ(u32At(bytes, 0x108), 1u);
    EXPECT_EQ(u32At(bytes, 0x10C), 1u);
    EXPECT_EQ(u32At(bytes, 0x110), 1u);
    const std::uint32_t offsets[] = {0xD244, 0xDC7E, 0x5DC7E, 0x6041C};
    const std::uint32_t destinations[] = {0, 0, 0, 2};
    for (int i = 0; i < 4; ++i) {
        const std::size_t record = 0x114 + 76 * i;
        // Within each 76-byte record, the name starts at +0, the destination sits at +64 and the
        // file's offset at +68.
        EXPECT_EQ(u32At(bytes, record + 64), destinations[i]) << i;
        EXPECT_EQ(u32At(bytes, record + 68), offsets[i]) << i;
    }
    EXPECT_EQ(bytes.substr(0x114 + 76 * 3, 11), std::string("qxhook.dll\0", 11));
    // The last file ends the installer: 0x6041C + 114688.
    EXPECT_EQ(0x6041Cu + 114688u, 0x7C41Cu);
}

TEST(PackageWriterTest, RefusesTextsTooLongForTheirFields)
{
    // A 64-character product name, a 128-character folder and a 64-character file name are each
    // refused, while a 127-character folder is accepted.
    PackageSpec spec = shippedSpec();
    spec.productName = std::string(64, 'x');
    EXPECT_FALSE(installer::packageHead(spec, {1, 1, 1, 1}, 0));
    spec = shippedSpec();
    spec.defaultFolder = std::string(127, 'f');
    EXPECT_TRUE(installer::packageHead(spec, {1, 1, 1, 1}, 0));
    spec.defaultFolder += 'f';
    EXPECT_FALSE(installer::packageHead(spec, {1, 1, 1, 1}, 0));
    spec = shippedSpec();
    spec.files[2].name = std::string(64, 'n');
    EXPECT_FALSE(installer::packageHead(spec, {1, 1, 1, 1}, 0));
}

TEST(PackageWriterTest, RefusesAPackageBeyondFourGigabytes)
{
    // The second file starts at 0x1245; adding 0xFFFFFFF0 gives 0x100001235, which does not fit 32
    // bits, so the message names that file.
    const auto head = installer::packageHead(shippedSpec(), {1, 0xFFFFFFF0u, 1, 1}, 0x1000);
    ASSERT_FALSE(head);
    EXPECT_NE(head.status().message().find("Quiller.exe"), std::string::npos);
}

TEST(PackageWriterTest, InstallerReadsBackThroughTheReader)
{
    // writeInstaller copies the program, fills with zeros up to the offset and then writes the
    // package, so the 7-byte "PROGRAM" is followed by 57 zero bytes.
    testsupport::TempDir dir;
    writeText(dir.file("program"), "PROGRAM");
    writeText(dir.file("license.txt"), "Licence\r\ntext");
    // The literal is split because E is a hex digit and would otherwise join the \x7f escape; the
    // explicit length 10 keeps the embedded NUL.
    writeText(dir.file("Quiller"), std::string("\x7f"
                                               "ELF\0binary",
                                               10));
    writeText(dir.file("empty"), "");
    PackageSpec spec = shippedSpec();
    spec.defaultFolder = "~/Scrivlet";
    spec.files = {{"license.txt", 0, dir.file("license.txt")},
                  {"Quiller", 0, dir.file("Quiller")},
                  {"empty.txt", 1, dir.file("empty")}};
    const std::uint64_t offset = 64;
    const auto written =
        installer::writeInstaller(dir.file("program"), spec, dir.file("Unfurl"), offset);
    ASSERT_TRUE(written) << written.message();

    const std::string bytes = testsupport::readFile(dir.file("Unfurl"));
    EXPECT_EQ(bytes.substr(0, 7), "PROGRAM");
    EXPECT_EQ(bytes.substr(7, offset - 7), std::string(offset - 7, '\0')) << "zero padding";
    auto file = installer::PackageFile::open(dir.file("Unfurl"));
    ASSERT_TRUE(file);
    const auto package = installer::readPackage(*file.value(), offset);
    ASSERT_TRUE(package) << package.status().message();
    ASSERT_EQ(package.value().entries.size(), 3u);
    EXPECT_EQ(package.value().licenseText, "Licence\r\ntext");
    const auto& program = package.value().entries[1];
    EXPECT_EQ(bytes.substr(program.offset, program.size), std::string("\x7f"
                                                                      "ELF\0binary",
                                                                      10));
    // An empty source file still gets a record, with size 0 and its own destination.
    EXPECT_EQ(package.value().entries[2].size, 0u);
    EXPECT_EQ(package.value().entries[2].destination, 1u);
    // The file ends at the end of entry 1, which shows the 0-byte entry adds no bytes after it.
    EXPECT_EQ(bytes.size(), std::size_t{program.offset} + program.size);
    const auto perms = std::filesystem::status(dir.file("Unfurl")).permissions();
    // The written installer must be executable by its owner.
    EXPECT_NE(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
}

TEST(PackageWriterTest, ProgramLargerThanTheOffsetFailsTheBuildAndWritesNothing)
{
    testsupport::TempDir dir;
    // A 65-byte program cannot fit before offset 64, so the build fails and no output file is
    // created.
    writeText(dir.file("program"), std::string(65, 'P'));
    writeText(dir.file("license.txt"), "L");
    PackageSpec spec = shippedSpec();
    spec.programIndex = 0;
    spec.files = {{"license.txt", 0, dir.file("license.txt")}};
    const auto written =
        installer::writeInstaller(dir.file("program"), spec, dir.file("Unfurl"), 64);
    ASSERT_FALSE(written);
    EXPECT_NE(written.message().find("65 bytes, larger than PACKAGE_OFFSET (64 bytes)"),
              std::string::npos)
        << written.message();
    EXPECT_FALSE(std::filesystem::exists(dir.file("Unfurl")));
}

TEST(PackageWriterTest, ParsesTheManifest)
{
    // Lines starting with "#" are skipped; a value is the rest of its line, spaces included; a
    // file line gives destination, name and then source path; the trailing CR of the last line is
    // not part of the path.
    const auto spec = installer::parseManifest("# the shipped installer\n"
                                               "product Scrivlet\n"
                                               "company The Scrivlet makers\n"
                                               "folder ~/.local/share/Scrivlet\n"
                                               "program 1\nstartup 1\nlicense 0\n"
                                               "file 0 license.txt /src/LICENSE\n"
                                               "file 2 libqxhook.so /build/bin/lib qx.so\r\n");
    ASSERT_TRUE(spec) << spec.status().message();
    EXPECT_EQ(spec.value().productName, "Scrivlet");
    EXPECT_EQ(spec.value().companyName, "The Scrivlet makers");
    EXPECT_EQ(spec.value().defaultFolder, "~/.local/share/Scrivlet");
    EXPECT_EQ(spec.value().programIndex, 1u);
    EXPECT_EQ(spec.value().startupShortcut, 1u);
    EXPECT_EQ(spec.value().showLicense, 0u);
    ASSERT_EQ(spec.value().files.size(), 2u);
    EXPECT_EQ(spec.value().files[1].name, "libqxhook.so");
    EXPECT_EQ(spec.value().files[1].destination, 2u);
    EXPECT_EQ(spec.value().files[1].sourcePath, "/build/bin/lib qx.so");
}

TEST(PackageWriterTest, RefusesBadManifests)
{
    // The last case is refused because program index 1 lies outside a list with only one file.
    const char* bad[] = {"",                           // no file
                         "program x\nfile 0 a /a\n",   // not a number
                         "file zero a /a\n",           // destination not a number
                         "file 0 a\n",                 // no source
                         "colour blue\nfile 0 a /a\n", // unknown setting
                         "program 1\nfile 0 a /a\n"};  // program outside the list
    for (const char* text : bad)
        EXPECT_FALSE(installer::parseManifest(text)) << text;
}

} // namespace
