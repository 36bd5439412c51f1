// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace platform {

// Starting documents and programs the way the desktop does.
class Shell
{
public:
    // Opens a document with the application the desktop associates with its type.
    // False when no handler could be started; when the handler finds no application for it,
    // the user is told later, in a notice that names the document and the reason.
    static bool openDocument(const QString& path);
};

} // namespace platform
