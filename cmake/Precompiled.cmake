# Precompiled headers: the Qt and standard headers that most translation units parse.
#
# The Qt libraries share one header, built once by qx_platform; the tests share another, without
# Qt (its macros differ between the tests), built by qx_test_pch. A target reusing a header must
# compile with the same code-generation flags as its owner: GCC then warns (-Winvalid-pch, an
# error with SCRIVLET_WERROR) instead of silently parsing the headers again.
# The sanitizer build uses them too: with line tables only (-g1) its translation units compile
# faster from the precompiled headers than from the headers parsed each time.
option(SCRIVLET_PCH "Use precompiled headers" ON)

# ccache leaves a compilation that uses a precompiled header uncached unless told which of its
# checks it may relax; a build through ccache tells it here.
if(SCRIVLET_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
        ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

set(SCRIVLET_QT_PCH_HEADERS
    <QApplication> <QCoreApplication> <QDialog> <QHBoxLayout> <QHeaderView> <QIcon> <QLabel>
    <QLineEdit> <QObject> <QPlainTextEdit> <QPointer> <QPushButton> <QString> <QStringList>
    <QTimer> <QTreeWidget> <QVBoxLayout> <QWidget>
    <algorithm> <filesystem> <functional> <memory> <optional> <string> <vector>)

set(SCRIVLET_TEST_PCH_HEADERS
    <gmock/gmock.h> <gtest/gtest.h>
    <algorithm> <chrono> <filesystem> <fstream> <functional> <memory> <optional> <sstream>
    <string> <string_view> <thread> <vector>)

# Gives a Qt library the shared Qt header; qx_platform owns it.
function(scrivlet_qt_pch target)
    if(NOT SCRIVLET_PCH)
        return()
    endif()
    if(target STREQUAL qx_platform)
        target_precompile_headers(${target} PRIVATE ${SCRIVLET_QT_PCH_HEADERS})
    else()
        target_precompile_headers(${target} REUSE_FROM qx_platform)
    endif()
endfunction()

# Gives a test the shared test header, owned by qx_test_pch (tests/support). Every test then
# compiles with -fPIC, which Qt asks of its users, as the header does.
function(scrivlet_test_pch target)
    if(SCRIVLET_PCH)
        target_compile_options(${target} PRIVATE -fPIC)
        target_precompile_headers(${target} REUSE_FROM qx_test_pch)
    endif()
endfunction()
