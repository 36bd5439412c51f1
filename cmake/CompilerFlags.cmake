# Warnings and checks shared by every target of the project.
option(SCRIVLET_WERROR "Treat warnings as errors" OFF)
if(DEFINED ENV{CI} AND "$ENV{CI}" STREQUAL "true")
    set(SCRIVLET_WERROR ON CACHE BOOL "Treat warnings as errors" FORCE)
endif()
# AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer. Undefined behaviour
# stops the process like a memory error does, so that a test cannot pass over it.
option(SCRIVLET_ASAN "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
set(SCRIVLET_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined)

# lld links the test and program executables several times faster than the default linker.
option(SCRIVLET_LLD "Link with lld when it is installed" ON)
if(SCRIVLET_LLD)
    find_program(SCRIVLET_LLD_PROGRAM ld.lld)
    if(SCRIVLET_LLD_PROGRAM)
        add_link_options(-fuse-ld=lld)
    endif()
endif()

function(scrivlet_target_flags target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
    if(SCRIVLET_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE $<$<CONFIG:Debug>:_GLIBCXX_ASSERTIONS>)
    if(SCRIVLET_ASAN)
        target_compile_options(${target} PRIVATE ${SCRIVLET_SANITIZE_FLAGS} -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE ${SCRIVLET_SANITIZE_FLAGS})
    endif()
endfunction()
