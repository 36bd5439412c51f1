// SPDX-License-Identifier: MIT
#pragma once

#include "base/FieldWidth.h"
#include "base/RowId.h"

#include <cstdint>
#include <string>

namespace sourcelib {

// How a catalogued file is opened.
inline constexpr const char* kOpenWithTextEditor = "txt";
inline constexpr const char* kOpenWithAssociatedApp = "assoc_app";

// A file as the user describes it on the add page.
struct NewSource
{
    std::string language;
    std::string category;
    std::string description;
    std::string path;
    std::string openWith = kOpenWithTextEditor;
};

// One row of the catalogue.
struct SourceEntry
{
    base::RowId id; // as the data file holds it: a text id from another tool stays a text
    std::string language;
    std::string category;
    std::string description;
    std::string path;
    std::string openWith;
    std::string fileName;
};

// The widths of the columns of SourceLib.
inline constexpr base::FieldWidth kLanguage{"language", 20};
inline constexpr base::FieldWidth kCategory{"category", 30};
inline constexpr base::FieldWidth kDescription{"description", 120};
inline constexpr base::FieldWidth kPath{"file path", base::kPathBytes,
                                        base::FieldWidth::Unit::Bytes};
inline constexpr base::FieldWidth kFileName{"file name", 30};

inline constexpr const char* kNoLanguageMessage = "Please select a language from the combo box.";
inline constexpr const char* kNoCategoryMessage = "Please select a category.";
inline constexpr const char* kNoFileMessage = "Please select a file.";

} // namespace sourcelib
