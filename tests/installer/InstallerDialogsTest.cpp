// SPDX-License-Identifier: MIT
// The installer's dialogs on the offscreen platform; message boxes answered through the seam.
#include "installer/ui/CFileExistsDlg.h"
#include "installer/ui/CFileListDlg.h"
#include "installer/ui/CFolderNameDlg.h"
#include "installer/ui/CFolderPickerDlg.h"
#include "installer/ui/CLicenseDlg.h"
#include "installer/ui/MessageBox.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

using namespace installer::ui;

namespace {

// The confirmation shown by Cancel, by Escape and by the licence's reject button.
const QString kAbort = QStringLiteral("Are you sure you want to abort the installation?");

class InstallerDialogsTest : public ::testing::Test
{
protected:
    // Every message box is answered No during a test, so nothing waits for a click. TearDown
    // clears this so it does not carry into other tests.
    void SetUp() override { MessageBox::setAutomaticAnswer(false); }
    void TearDown() override { MessageBox::setAutomaticAnswer(std::nullopt); }
};

std::vector<installer::PackageEntry> entries()
{
    // Each entry is name, destination, offset and size. Destination 7 is one the installer does
    // not know.
    return {{"license.txt", 0, 0, 1},
            {"Quiller", 0, 1, 1},
            {"notes.txt", 1, 2, 1},
            {"libqxhook.so", 2, 3, 1},
            {"stray.bin", 7, 4, 1}};
}

TEST_F(InstallerDialogsTest, FileListShowsEveryFileButTheLicence)
{
    CFileListDlg dialog(entries(), QStringLiteral("/home/ann/Scrivlet"));
    QTreeWidget* list = dialog.list();
    // The licence, the first entry, is left out. Destinations 0, 1 and 2 get their own labels, and
    // the unknown 7 shows the same label as 2.
    ASSERT_EQ(list->topLevelItemCount(), 4);
    const char* expected[][2] = {{"Quiller", "<Application directory>"},
                                 {"notes.txt", "<Windows directory>"},
                                 {"libqxhook.so", "<Windows system directory>"},
                                 {"stray.bin", "<Windows system directory>"}};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(list->topLevelItem(row)->text(0), expected[row][0]);
        EXPECT_EQ(list->topLevelItem(row)->text(1), expected[row][1]);
    }
    EXPECT_EQ(dialog.folderEdit()->text(), "/home/ann/Scrivlet");
    EXPECT_TRUE(dialog.runCheck()->isChecked());
    EXPECT_EQ(dialog.windowTitle(), "Crateline installer");
}

TEST_F(InstallerDialogsTest, FileListInstallTakesTheFolderAndTheBox)
{
    CFileListDlg dialog(entries(), QStringLiteral("/home/ann/Scrivlet"));
    dialog.folderEdit()->setText(QStringLiteral("/opt/My apps"));
    dialog.runCheck()->setChecked(false);
    // The install button accepts, and folder() and runApplication() then read what was edited.
    dialog.findChild<QPushButton*>(QStringLiteral("install"))->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.folder(), "/opt/My apps");
    EXPECT_FALSE(dialog.runApplication());
}

TEST_F(InstallerDialogsTest, FileListWithAnEmptyFolderAsksForOne)
{
    CFileListDlg dialog(entries(), QString());
    dialog.show();
    dialog.findChild<QPushButton*>(QStringLiteral("install"))->click();
    // An empty folder field only brings up the message, and the dialog stays open.
    EXPECT_EQ(MessageBox::takeShownTexts(), QStringList{"Please select a folder"});
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(InstallerDialogsTest, CancelAsksAndNoKeepsTheDialogUnchanged)
{
    CFileListDlg dialog(entries(), QStringLiteral("/home/ann/Scrivlet"));
    dialog.show();
    dialog.folderEdit()->setText(QStringLiteral("/typed"));
    dialog.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    EXPECT_EQ(MessageBox::takeShownTexts(), QStringList{kAbort});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.folderEdit()->text(), "/typed");
    // Escape goes through the same abort question as the Cancel button.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(MessageBox::takeShownTexts(), QStringList{kAbort}) << "Escape asks as well";
    EXPECT_TRUE(dialog.isVisible());

    // Answering Yes closes the dialog as Rejected.
    MessageBox::setAutomaticAnswer(true);
    dialog.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(InstallerDialogsTest, LicenceShowsTheWholeTextAndRejectAsks)
{
    CLicenseDlg dialog(QStringLiteral("First line\r\nLast line ends here."));
    dialog.show();
    // The licence's CRLF line ends are shown as plain newlines.
    EXPECT_EQ(dialog.shownText(), "First line\nLast line ends here.");
    dialog.findChild<QPushButton*>(QStringLiteral("reject"))->click();
    EXPECT_EQ(MessageBox::takeShownTexts(), QStringList{kAbort});
    EXPECT_TRUE(dialog.isVisible());
    dialog.findChild<QPushButton*>(QStringLiteral("accept"))->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(InstallerDialogsTest, FileExistsAnswers)
{
    CFileExistsDlg plain;
    // Built without a question, the dialog uses its default text.
    EXPECT_EQ(plain.question(), "A file already exists, Overwrite?");
    EXPECT_EQ(plain.windowTitle(), "File already exists");
    const struct
    {
        const char* button;
        int answer;
    } cases[] = {{"yes", 1}, {"no", 2}, {"yesToAll", 3}};
    for (const auto& c : cases) {
        CFileExistsDlg dialog(QStringLiteral("The file a already exists, overwrite?"));
        dialog.show();
        dialog.findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        EXPECT_EQ(dialog.result(), c.answer) << c.button;
    }
    CFileExistsDlg escaped;
    escaped.show();
    QTest::keyClick(&escaped, Qt::Key_Escape);
    // Escape counts as No.
    EXPECT_EQ(escaped.result(), CFileExistsDlg::No);
}

TEST_F(InstallerDialogsTest, FolderNameIsAtMost30CharactersAndNotEmpty)
{
    CFolderNameDlg dialog;
    dialog.show();
    dialog.accept();
    EXPECT_EQ(MessageBox::takeShownTexts(), QStringList{"Please enter folder name"});
    EXPECT_TRUE(dialog.isVisible());
    // Typing 31 characters leaves 30 in the edit, so the length limit is enforced while typing.
    QTest::keyClicks(dialog.edit(), QString(31, QLatin1Char('n')));
    EXPECT_EQ(dialog.edit()->text().size(), 30);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.name(), QString(30, QLatin1Char('n')));
}

// Inside the temp dir, which stands for a drive: apps (holding inner) and work.
class FolderPickerTest : public InstallerDialogsTest
{
protected:
    FolderPickerTest()
    {
        std::filesystem::create_directories(dir.file("apps/inner"));
        std::filesystem::create_directories(dir.file("work"));
    }
    std::string drive() const { return dir.path().string(); }
    testsupport::TempDir dir;
};

TEST_F(FolderPickerTest, DrivesAndTheTopLevelItem)
{
    CFolderPickerDlg picker(nullptr, {"/", drive()});
    EXPECT_EQ(picker.windowTitle(), "Application folder");
    ASSERT_EQ(picker.drives()->count(), 2);
    EXPECT_EQ(picker.drives()->currentText(), "/");
    picker.drives()->setCurrentIndex(1);
    // setCurrentIndex does not emit textActivated, so the signal is raised by hand to load the
    // tree for the chosen drive.
    emit picker.drives()->textActivated(picker.drives()->currentText());
    QTreeWidgetItem* top = picker.tree()->topLevelItem(0);
    ASSERT_EQ(picker.tree()->topLevelItemCount(), 1);
    // The tree has one top item named after the drive, with its subfolders as children, sorted.
    EXPECT_EQ(top->text(0), QString::fromStdString(drive()));
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_EQ(top->child(0)->text(0), "apps");
    EXPECT_EQ(top->child(1)->text(0), "work");

    // The top-level item alone is the drive, with no separator added.
    picker.tree()->setCurrentItem(top);
    picker.accept();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.resultPath(), QString::fromStdString(drive()));
}

TEST_F(FolderPickerTest, DoubleClickReadsChildrenAfreshOnce)
{
    CFolderPickerDlg picker(nullptr, {drive()});
    QTreeWidgetItem* apps = picker.tree()->topLevelItem(0)->child(0);
    // Refilling twice reads the folder from disk again without duplicating its children.
    picker.refill(apps);
    picker.refill(apps);
    ASSERT_EQ(apps->childCount(), 1);
    EXPECT_EQ(apps->child(0)->text(0), "inner");
    picker.tree()->setCurrentItem(apps->child(0));
    EXPECT_EQ(picker.GetSelectedPath(), QString::fromStdString(dir.file("apps/inner")));
}

TEST_F(FolderPickerTest, OkWithoutSelectionAsksForAFolder)
{
    CFolderPickerDlg picker(nullptr, {drive()});
    picker.show();
    picker.tree()->clearSelection();
    picker.tree()->setCurrentItem(nullptr);
    // With no current item, accept only asks for a folder.
    picker.accept();
    EXPECT_EQ(MessageBox::takeShownTexts(), QStringList{"Please select a folder"});
    EXPECT_TRUE(picker.isVisible());
}

TEST_F(FolderPickerTest, NewFolderIsMadeUnderTheSelection)
{
    CFolderPickerDlg picker(nullptr, {drive()});
    QTreeWidgetItem* work = picker.tree()->topLevelItem(0)->child(1);
    picker.tree()->setCurrentItem(work);
    // The timer fires inside the modal loop that newFolder opens. It fills in the name dialog and
    // accepts it, so the test does not block; a failing ASSERT only leaves the lambda.
    QTimer::singleShot(0, [] {
        auto* ask = qobject_cast<CFolderNameDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(ask, nullptr);
        ask->edit()->setText(QStringLiteral("Scrivlet"));
        ask->accept();
    });
    picker.newFolder();
    // The folder is created on disk under the selected item and added as that item's child.
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("work/Scrivlet")));
    ASSERT_EQ(work->childCount(), 1);
    EXPECT_EQ(work->child(0)->text(0), "Scrivlet");
}

} // namespace
