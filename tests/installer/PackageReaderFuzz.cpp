// SPDX-License-Identifier: MIT
// Fuzz target: any bytes as a package, at offset 0 and behind a short stand-in program. The
// reader must refuse or accept without reading outside what it was given, and an accepted
// package must keep every record inside the file.
#include "installer/ByteSource.h"
#include "installer/PackageReader.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{16}}) {
        if (offset > size)
            continue;
        const installer::MemorySource source(bytes);
        const auto package = installer::readPackage(source, offset);
        if (!package)
            continue;
        std::uint64_t total = 0;
        for (const auto& entry : package.value().entries) {
            if (std::uint64_t{entry.offset} + entry.size > size ||
                !installer::isPlainFileName(entry.name))
                std::abort();
            total += entry.size;
        }
        if (total > size)
            std::abort();
    }
    return 0;
}
