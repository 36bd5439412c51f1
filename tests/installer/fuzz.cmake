# The package reader's fuzz target, built with Debian's clang and libFuzzer whatever compiler
# builds the rest: the reader is plain C++ with no dependency. It carries its own sanitizers, so
# the sanitizer build (SCRIVLET_ASAN) would only build and run the same binary again.
if(SCRIVLET_ASAN)
    return()
endif()
find_program(SCRIVLET_CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14)
if(NOT SCRIVLET_CLANGXX)
    message(STATUS "clang++ not found: no fuzz target for the package reader")
    return()
endif()
set(FUZZ_SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/PackageReaderFuzz.cpp
    ${PROJECT_SOURCE_DIR}/installer/PackageReader.cpp
    ${PROJECT_SOURCE_DIR}/installer/ByteSource.cpp)
set(FUZZ_BINARY ${CMAKE_BINARY_DIR}/tests/fuzz_package_reader)
add_custom_command(OUTPUT ${FUZZ_BINARY}
    COMMAND ${SCRIVLET_CLANGXX} -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined
        -fno-sanitize-recover=undefined -I${PROJECT_SOURCE_DIR} ${FUZZ_SOURCES} -o ${FUZZ_BINARY}
    DEPENDS ${FUZZ_SOURCES} ${PROJECT_SOURCE_DIR}/installer/PackageReader.h
        ${PROJECT_SOURCE_DIR}/installer/ByteSource.h ${PROJECT_SOURCE_DIR}/installer/Package.h
        ${PROJECT_SOURCE_DIR}/installer/PackageLayout.h ${PROJECT_SOURCE_DIR}/base/Result.h
        ${PROJECT_SOURCE_DIR}/base/Status.h
    COMMENT "Building the package reader's fuzz target with ${SCRIVLET_CLANGXX}"
    VERBATIM)
add_custom_target(fuzz_package_reader ALL DEPENDS ${FUZZ_BINARY})
# A short run in every test pass, seeded with the checked-in packages; scripts/fuzz runs longer.
# New inputs go to a corpus in the build tree, never into the fixtures.
set(FUZZ_CORPUS ${CMAKE_BINARY_DIR}/tests/fuzz-corpus)
file(MAKE_DIRECTORY ${FUZZ_CORPUS})
add_test(NAME installer_fuzz_package_reader
    COMMAND ${FUZZ_BINARY} -max_total_time=15 -timeout=5 -rss_limit_mb=1024
        -artifact_prefix=${CMAKE_BINARY_DIR}/tests/fuzz- ${FUZZ_CORPUS}
        ${CMAKE_CURRENT_SOURCE_DIR}/fixtures)
set_tests_properties(installer_fuzz_package_reader PROPERTIES TIMEOUT 120)
