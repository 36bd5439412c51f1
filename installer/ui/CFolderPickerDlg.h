// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace installer::ui {

// A small folder browser: the file-system roots the user installs into, a tree of folders
// read one level at a time on a double-click, and "New folder".
class CFolderPickerDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CFolderPickerDlg(QWidget* parent = nullptr, std::vector<std::string> drives = {});

    QString resultPath() const { return m_result; }
    // The selected item's path: the drive and the texts of the items below the top one.
    QString GetSelectedPath() const;

    QTreeWidget* tree() const { return m_tree; }
    QComboBox* drives() const { return m_drives; }
    // What a double-click does before the tree toggles the item: its children read afresh.
    void refill(QTreeWidgetItem* item);
    void newFolder();

public slots:
    void accept() override;

private:
    void showDrive(const QString& drive);
    QTreeWidgetItem* addItem(QTreeWidgetItem* parent, const QString& name);

    QTreeWidget* m_tree;
    QComboBox* m_drives;
    QString m_drive;
    QString m_result;
};

} // namespace installer::ui
