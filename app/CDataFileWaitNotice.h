// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>

namespace app {

// A small window that tells the user, while start-up waits for another program to let go of
// the data file, what Scrivlet is waiting for. It neither takes the focus nor blocks anything;
// its owner hides it when the wait ends.
class CDataFileWaitNotice : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Scrivlet - waiting for the database file";

    explicit CDataFileWaitNotice(const QString& path);
};

} // namespace app
