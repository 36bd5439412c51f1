// SPDX-License-Identifier: MIT
// unfurl-pack: makes the self-extracting installer from the installer program and a manifest.
#include "installer/PackageLayout.h"
#include "installer/PackageWriter.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    // Exit code 2 means wrong usage; 1 means a failure to read, parse or write.
    if (argc != 4) {
        std::cerr << "usage: unfurl-pack <installer program> <manifest> <output>\n";
        return 2;
    }
    // The manifest is read in binary mode, so CR bytes reach parseManifest, which strips them
    // itself.
    std::ifstream manifestFile(argv[2], std::ios::binary);
    if (!manifestFile) {
        std::cerr << "unfurl-pack: cannot read the manifest " << argv[2] << "\n";
        return 1;
    }
    std::stringstream text;
    text << manifestFile.rdbuf();
    const auto spec = installer::parseManifest(text.str());
    if (!spec) {
        std::cerr << "unfurl-pack: " << argv[2] << ": " << spec.status().message() << "\n";
        return 1;
    }
    // The same PACKAGE_OFFSET constant decides where the package begins, and writeInstaller
    // refuses a program larger than it.
    const auto written =
        installer::writeInstaller(argv[1], spec.value(), argv[3], installer::PACKAGE_OFFSET);
    if (!written) {
        std::cerr << "unfurl-pack: " << written.message() << "\n";
        return 1;
    }
    return 0;
}
