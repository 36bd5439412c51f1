// SPDX-License-Identifier: MIT
#include "base/DataFile.h"
#include "environments/EnvironmentStore.h"
#include "environments/ui/CAppPropertiesDlg.h"
#include "environments/ui/CEnvPage.h"
#include "environments/ui/CEnvironmentPropSheet.h"
#include "environments/ui/CNewEnvPage.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "tests/support/ColumnShares.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/ReportRows.h"
#include "tests/support/TempDir.h"
#include "widgets/SheetKind.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

namespace {

using environments::Application;
using environments::CAppPropertiesDlg;
using environments::CEnvPage;
using environments::CNewEnvPage;
using platform::MessageBox;
using testsupport::RecordingLauncher;
namespace fs = std::filesystem;

// Each test gets a new database file in a temporary folder, a store reading it, a recording
// launcher and a sheet built on both. Message boxes answer themselves, and the application dialog
// is answered from m_dialogAnswers.
class EnvironmentPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts from a new, empty data file.
        ASSERT_TRUE(base::createDatabase(m_file).isOk());
        // Boxes are answered Ok without waiting, and the texts shown so far are drained so that
        // each test sees only its own messages.
        MessageBox::setAutomaticAnswer(MessageBox::Answer::Ok);
        MessageBox::takeShownTexts();
        // The "Application properties" dialog is answered by the queued entries.
        sheet.newEnvironmentPage()->setAppDialogRunner([this](CAppPropertiesDlg& dialog) {
            // An empty queue acts as a cancelled dialog, so a click of New with no answer left
            // adds no row.
            if (m_dialogAnswers.empty())
                return static_cast<int>(QDialog::Rejected);
            const Application a = m_dialogAnswers.front();
            m_dialogAnswers.pop_front();
            dialog.pathEdit()->setText(QString::fromStdString(a.path));
            dialog.commandLineEdit()->setText(QString::fromStdString(a.commandLine));
            dialog.nameEdit()->setText(QString::fromStdString(a.name));
            // accept() runs the dialog's own checks, so returning result() reports a refused path
            // as a rejection rather than forcing acceptance.
            dialog.accept();
            return dialog.result();
        });
    }
    // The automatic answer is shared MessageBox state; it is reset so that it does not carry over
    // into other tests.
    void TearDown() override { MessageBox::setAutomaticAnswer(std::nullopt); }

    // Creates a script with a shebang line and owner-only permissions, including any missing
    // parent folders, and returns its full path. It is used where the launch needs a program that
    // exists.
    std::string executable(const std::string& relative)
    {
        const fs::path path = m_dir.path() / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }

    // A failed read is recorded as a test failure and seen as an empty list.
    std::vector<environments::Environment> stored()
    {
        auto all = store.list();
        EXPECT_TRUE(all) << all.status().message();
        return all.valueOr({});
    }
    std::vector<Application> storedApps(std::int64_t id)
    {
        return store.applicationsOf(id).valueOr({});
    }
    // The description is derived from the name; a failed add is recorded and gives -1.
    std::int64_t storeEnvironment(const std::string& name, const std::vector<Application>& apps)
    {
        const auto id = store.add(name, name + " description", apps);
        EXPECT_TRUE(id) << id.status().message();
        return id.valueOr(-1);
    }
    // Texts are read in the view's row order, so they show the order after sorting.
    QStringList listColumn(QTreeView* list, int column)
    {
        QStringList texts;
        for (int i = 0; i < testsupport::rowCount(list); ++i)
            texts << testsupport::textAt(list, i, column);
        return texts;
    }
    // The click lands 4 px inside the section's left edge, halfway down the header, so it hits
    // that section and not the boundary between sections.
    void clickHeader(QTreeView* list, int column)
    {
        QHeaderView* header = list->header();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2));
    }
    // The row is clicked once first so it is current before the double click.
    void doubleClickRow(QTreeView* list, int row)
    {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    testsupport::TempDir m_dir;
    std::string m_file = m_dir.file("qxdat.dbf");
    // The lambda reads m_file, which one test removes and recreates between cases.
    environments::EnvironmentStore store{[this] { return m_file; }};
    RecordingLauncher launcher;
    std::deque<Application> m_dialogAnswers;
    // The sheet is declared after the store and the launcher it is given, so they exist before it
    // is constructed.
    environments::CEnvironmentPropSheet sheet{store, launcher, nullptr, [] { return false; }};
    CNewEnvPage* newPage = sheet.newEnvironmentPage();
    CEnvPage* listPage = sheet.environmentsPage();
};

TEST_F(EnvironmentPagesTest, TheSheetHasItsCaptionPagesHiddenIdsAndExplainedButtons)
{
    EXPECT_EQ(sheet.windowTitle(), "Environments");
    EXPECT_EQ(sheet.page(widgets::kAddPage), newPage);
    EXPECT_EQ(sheet.page(widgets::kListPage), listPage);
    EXPECT_TRUE(sheet.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(sheet.closeButton()->text(), "Close");

    // The ID column is hidden from view but stays in the model; the sorting test reads it to check
    // which id a row holds.
    EXPECT_TRUE(listPage->list()->isColumnHidden(CEnvPage::IdColumn));
    EXPECT_EQ(listPage->list()->model()->headerData(CEnvPage::IdColumn, Qt::Horizontal).toString(),
              "ID");
    EXPECT_TRUE(newPage->applicationList()->isColumnHidden(CNewEnvPage::PathColumn));
    EXPECT_EQ(listColumn(listPage->list(), 0), QStringList());

    CAppPropertiesDlg dialog;
    // Each button must have its tooltip and an icon that really renders at 24×24, not just a
    // non-null icon object.
    const std::vector<std::pair<QPushButton*, QString>> buttons{
        {listPage->removeButton(), "Delete environment"},
        {listPage->removeAllButton(), "Remove all environments"},
        {newPage->newButton(), "Add an application"},
        {newPage->removeButton(), "Remove application"},
        {newPage->addEnvironmentButton(), "Add environment"},
        {dialog.browseButton(), "Browse"},
    };
    for (const auto& [button, tip] : buttons) {
        EXPECT_EQ(button->toolTip(), tip);
        EXPECT_FALSE(button->icon().isNull()) << tip.toStdString();
        EXPECT_FALSE(button->icon().pixmap(24, 24).isNull()) << tip.toStdString();
    }
}

TEST_F(EnvironmentPagesTest, TheApplicationDialogChecksThePathAndDerivesTheFileName)
{
    struct Case
    {
        QString path;
        QString message; // empty: accepted
        QString fileName;
    };
    // The path must be non-empty and pass the dialog's checks: "notepad.exe" and "/edit" are
    // refused. When a path is accepted, the file name is its last component, with any spaces and
    // quotes kept.
    const std::vector<Case> cases{
        {"", "Please type in application's path.", ""},
        {"notepad.exe", "Invalid path", ""},
        {"/edit", "Invalid path", ""},
        {"/opt/tools/edit.sh", "", "edit.sh"},
        {"/home/o'neil/my tools/run it", "", "run it"},
    };
    for (const Case& c : cases) {
        CAppPropertiesDlg dialog;
        dialog.pathEdit()->setText(c.path);
        dialog.accept();
        // Draining the texts here keeps each case's messages apart.
        const QStringList shown = MessageBox::takeShownTexts();
        if (c.message.isEmpty()) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.path.toStdString();
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_EQ(dialog.fileName(), c.fileName);
        } else {
            EXPECT_NE(dialog.result(), QDialog::Accepted) << c.path.toStdString();
            EXPECT_EQ(shown, QStringList{c.message});
            // A refused path is left in the edit so it can be corrected.
            EXPECT_EQ(dialog.pathEdit()->text(), c.path) << "the input stays";
        }
    }
}

TEST_F(EnvironmentPagesTest, BrowseFillsThePathAndCancelKeepsIt)
{
    CAppPropertiesDlg dialog;
    dialog.pathEdit()->setText("/typed/before");
    // nullopt stands for a cancelled file dialog, which leaves the typed path alone.
    platform::FileDialogs::answerNext(std::nullopt);
    dialog.browseButton()->click();
    EXPECT_EQ(dialog.pathEdit()->text(), "/typed/before");
    platform::FileDialogs::answerNext(QStringLiteral("/usr/bin/chosen tool"));
    dialog.browseButton()->click();
    EXPECT_EQ(dialog.pathEdit()->text(), "/usr/bin/chosen tool");

    // A chosen path longer than the column is refused on OK, not cut.
    const QString longPath = "/opt/" + QString(4092, 'p');
    platform::FileDialogs::answerNext(longPath);
    dialog.browseButton()->click();
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(MessageBox::takeShownTexts().value(0).startsWith(
        "The path holds at most 4096 bytes. This one has 4097"));
    EXPECT_EQ(dialog.pathEdit()->text(), longPath);
}

TEST_F(EnvironmentPagesTest, EditsStopAtTheirColumnWidthAndRefuseALongPasteWhole)
{
    CAppPropertiesDlg dialog;
    struct Case
    {
        QLineEdit* edit;
        int width;
    };
    // Each edit is paired with its column width in characters.
    const std::vector<Case> cases{{dialog.pathEdit(), 4096},
                                  {dialog.commandLineEdit(), 60},
                                  {dialog.nameEdit(), 20},
                                  {newPage->nameEdit(), 20}};
    for (const Case& c : cases) {
        // Five characters past the width are typed; typing stops at the width.
        QTest::keyClicks(c.edit, QString(c.width + 5, 'x'));
        EXPECT_EQ(c.edit->text().size(), c.width) << c.edit->objectName().toStdString();
        c.edit->clear();
        // The paste is width - 2 + 7 characters, which is 5 over, and it is refused as a whole
        // rather than cut: the edit stays empty.
        QApplication::clipboard()->setText(QString(c.width - 2, 'a') + "'s tail");
        c.edit->paste();
        EXPECT_EQ(c.edit->text(), "") << "nothing of a too long paste is taken";
        // A short paste with an apostrophe is taken as is.
        QApplication::clipboard()->setText("it's");
        c.edit->paste();
        EXPECT_EQ(c.edit->text(), "it's");
    }
}

TEST_F(EnvironmentPagesTest, AddingAnEnvironmentValidatesStoresAndClears)
{
    // The name is checked first, then the application list, and nothing is stored until both pass.
    newPage->addEnvironmentButton()->click();
    EXPECT_EQ(MessageBox::takeShownTexts(),
              QStringList{"You must select a name for this environment item."});

    newPage->nameEdit()->setText("Bob's tools");
    newPage->addEnvironmentButton()->click();
    EXPECT_EQ(MessageBox::takeShownTexts(),
              QStringList{"You must select at least one application to create an environment."});
    EXPECT_TRUE(stored().empty());

    const Application dropped{"dropped", "", "/bin/dropped"};
    const Application editor{"editor", "file.txt", "/opt/tools/edit"};
    const Application shell{"shell", "", "/usr/bin/sh"};
    // Three answers are queued for the first three clicks; the fourth click finds the queue empty
    // and is cancelled.
    m_dialogAnswers = {dropped, editor, shell};
    for (int i = 0; i < 3; ++i)
        newPage->newButton()->click();
    newPage->newButton()->click(); // cancelled: no answer left
    QTreeWidget* apps = newPage->applicationList();
    // The file-name column shows the last path component, so "/opt/tools/edit" shows as "edit".
    EXPECT_EQ(listColumn(apps, CNewEnvPage::FileNameColumn),
              (QStringList{"dropped", "edit", "sh"}));
    EXPECT_EQ(listColumn(apps, CNewEnvPage::CommandLineColumn), (QStringList{"", "file.txt", ""}));
    // Removing the current first row drops "dropped", leaving editor and shell.
    apps->setCurrentItem(apps->topLevelItem(0));
    newPage->removeButton()->click();

    // The description stops at its width: typed text ends there, a longer paste is refused.
    QPlainTextEdit* description = newPage->descriptionEdit();
    description->setFocus();
    // 58 d's, the newline and then x make 60 characters, so "y" and "z" are not taken: the newline
    // counts toward the width.
    QTest::keyClicks(description, QString(58, 'd'));
    QTest::keyClick(description, Qt::Key_Return);
    QTest::keyClicks(description, "xyz");
    EXPECT_EQ(description->toPlainText(), QString(58, 'd') + "\nx");
    description->clear();
    // The paste is 5 + 60 = 65 characters, which is over the width, so none of it is taken.
    QApplication::clipboard()->setText("it's " + QString(60, 'p'));
    description->paste();
    EXPECT_EQ(description->toPlainText(), "");
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(apps->topLevelItemCount(), 2);

    newPage->descriptionEdit()->setPlainText("it's mine");
    newPage->addEnvironmentButton()->click();
    EXPECT_TRUE(MessageBox::takeShownTexts().isEmpty());
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].name, "Bob's tools");
    EXPECT_EQ(stored()[0].description, "it's mine");
    // The first stored environment has id 0, and only the two applications still listed are stored
    // with it, in their listed order.
    EXPECT_EQ(storedApps(0), (std::vector<Application>{editor, shell}));
    // A successful add clears the name, the description and the application list for the next
    // environment.
    EXPECT_EQ(newPage->nameEdit()->text(), "");
    EXPECT_EQ(newPage->descriptionEdit()->toPlainText(), "");
    EXPECT_EQ(apps->topLevelItemCount(), 0);

    // A second environment in the same sheet gets exactly its own applications.
    newPage->nameEdit()->setText("second");
    // The second environment gets id 1 and only its own application, while id 0 keeps its two.
    m_dialogAnswers = {dropped};
    newPage->newButton()->click();
    newPage->addEnvironmentButton()->click();
    ASSERT_EQ(stored().size(), 2u);
    EXPECT_EQ(storedApps(1), std::vector<Application>{dropped});
    EXPECT_EQ(storedApps(0).size(), 2u);
}

TEST_F(EnvironmentPagesTest, TheListRefillsOnActivationAndActsOnTheRowShownAfterSorting)
{
    // Starting on the add page means the environments stored next are not listed until the list
    // page is activated.
    sheet.setCurrentPage(widgets::kAddPage);
    sheet.show();
    for (const char* name : {"b", "C", "a"})
        storeEnvironment(name, {{"x", "", "/bin/x"}});
    QTreeView* list = listPage->list();
    EXPECT_EQ(testsupport::rowCount(list), 0);
    sheet.setCurrentPage(widgets::kListPage);
    // Before sorting, rows appear in storage order.
    EXPECT_EQ(listColumn(list, CEnvPage::NameColumn), (QStringList{"b", "C", "a"}));

    // Sorting by name puts "C" before the lowercase names, and a second click sorts ascending
    // again instead of reversing.
    clickHeader(list, CEnvPage::NameColumn);
    EXPECT_EQ(listColumn(list, CEnvPage::NameColumn), (QStringList{"C", "a", "b"}));
    clickHeader(list, CEnvPage::NameColumn);
    EXPECT_EQ(listColumn(list, CEnvPage::NameColumn), (QStringList{"C", "a", "b"}))
        << "every click sorts ascending";
    // Ids follow storage order: b is 0, C is 1 and a is 2.
    EXPECT_EQ(listColumn(list, CEnvPage::IdColumn), (QStringList{"1", "2", "0"}));

    // Row 1 of the view is "a" with id 2, whereas the store's second row would be "C"; removal
    // must follow the view.
    list->setCurrentIndex(list->model()->index(1, 0)); // "a", id 2
    listPage->removeButton()->click();
    std::vector<std::string> names;
    for (const auto& e : stored())
        names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"b", "C"}));
    EXPECT_EQ(listColumn(list, CEnvPage::NameColumn), (QStringList{"b", "C"}));

    // With no selection, Remove does nothing.
    list->clearSelection();
    listPage->removeButton()->click();
    EXPECT_EQ(stored().size(), 2u) << "nothing selected, nothing removed";
}

TEST_F(EnvironmentPagesTest, RemoveAllTakesTheApplicationsToo)
{
    storeEnvironment("one", {{"x", "", "/bin/x"}});
    storeEnvironment("two", {{"x", "", "/bin/x"}});
    sheet.setCurrentPage(widgets::kListPage);
    // The confirmation question is answered Yes.
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    listPage->removeAllButton()->click();
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(testsupport::rowCount(listPage->list()), 0);
    // The applications of a removed environment are gone from the store as well.
    EXPECT_TRUE(storedApps(0).empty());
}

TEST_F(EnvironmentPagesTest, ADoubleClickLaunchesTheEnvironmentShownAndClosesTheSheet)
{
    // Only the tool and the other program exist; the missing program's path is never created.
    const std::string tool = executable("tools/edit");
    const std::string other = executable("other/run");
    const std::string missing = m_dir.file("gone/program");
    storeEnvironment("zeta", {{"other", "", other}});
    // alpha lists the missing program first; its failure is shown in a message, and the editor is
    // still started.
    storeEnvironment("alpha", {{"missing", "", missing}, {"editor", "file.txt", tool}});
    sheet.setCurrentPage(widgets::kListPage);
    sheet.show();
    QTreeView* list = listPage->list();

    // Below the rows with nothing selected: nothing starts and the sheet stays.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       QPoint(10, list->viewport()->height() - 5));
    EXPECT_TRUE(launcher.requests.empty());
    EXPECT_TRUE(sheet.isVisible());

    // Sorting puts "alpha" (id 1) in row 0, ahead of "zeta" (id 0), so the launch must follow the
    // row shown.
    clickHeader(list, CEnvPage::NameColumn);
    ASSERT_EQ(testsupport::textAt(list, 0, CEnvPage::NameColumn), "alpha");
    doubleClickRow(list, 0);

    EXPECT_EQ(
        MessageBox::takeShownTexts(),
        QStringList{QString::fromStdString("Cannot start " + missing + ": it does not exist.")});
    ASSERT_EQ(launcher.requests.size(), 1u);
    EXPECT_EQ(launcher.requests[0],
              (RecordingLauncher::Request{
                  RecordingLauncher::Kind::Program, tool, {"file.txt"}, m_dir.file("tools")}));
    EXPECT_FALSE(sheet.isVisible());
    // The sheet closes with result 0, the value of QDialog::Rejected.
    EXPECT_EQ(sheet.result(), 0);
}

// The list page's shares are tested with the other list pages (tests/widgets).
TEST_F(EnvironmentPagesTest, TheApplicationsColumnsShareTheListsWidthWhenShownAndResized)
{
    // The list is found by its object name.
    auto* applications = newPage->findChild<QTreeWidget*>(QStringLiteral("applications"));
    sheet.setCurrentPage(widgets::kAddPage);
    sheet.show();
    QApplication::processEvents();
    // processEvents lets the show and resize events run, so the shares are checked on the laid-out
    // widths; all three columns take equal shares.
    EXPECT_TRUE(testsupport::holdsColumnShares(applications, {1, 1, 1}));
    sheet.resize(sheet.width() + 200, sheet.height() + 100);
    QApplication::processEvents();
    EXPECT_TRUE(testsupport::holdsColumnShares(applications, {1, 1, 1}));
}

TEST_F(EnvironmentPagesTest, TheNewEnvironmentPageStartsWithTheFocusInTheName)
{
    // A separate sheet is used so that run() can be called; the zero-delay timer fires once run()
    // spins the event loop, records the focus and clicks Close so that run() returns.
    environments::CEnvironmentPropSheet opened{store, launcher, nullptr, [] { return false; }};
    QWidget* focused = nullptr;
    QTimer::singleShot(0, &opened, [&] {
        focused = opened.focusWidget();
        opened.closeButton()->click();
    });
    opened.run(widgets::kAddPage);
    EXPECT_EQ(focused, opened.newEnvironmentPage()->nameEdit());
}

} // namespace

// When the launch is refused or the data file cannot be read, Enter shows exactly one message,
// never clicks Close, and leaves the sheet visible.
TEST_F(EnvironmentPagesTest, EnterOnARowWhoseLaunchFailsKeepsTheSheetOpen)
{
    struct Case
    {
        const char* what;
        bool refuseLaunch;
        bool spoilDataFile;
    };
    const std::vector<Case> cases{
        {"launch refused", true, false},
        {"data file unreadable", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The data file is recreated for each case because the second case spoils it.
        std::filesystem::remove(m_file);
        ASSERT_TRUE(base::createDatabase(m_file).isOk());
        const std::string tool = executable("tools/edit");
        storeEnvironment("only", {{"editor", "", tool}});
        // The recording launcher is reset so requests and refusals from one case do not carry into
        // the next.
        launcher.requests.clear();
        launcher.failing.clear();
        if (c.refuseLaunch)
            launcher.failing = {tool};
        sheet.setCurrentPage(widgets::kListPage);
        sheet.show();
        QTreeView* list = listPage->list();
        list->setCurrentIndex(list->model()->index(0, 0));
        // The file is spoiled after the row is made current, so the list still shows the row but
        // the store cannot read the file when Enter is pressed.
        if (c.spoilDataFile)
            std::ofstream(m_file, std::ios::trunc) << "not a data file";
        int closeClicks = 0;
        // Close clicks are counted only around the key press; disconnecting afterwards keeps later
        // cases from adding to this count.
        const QMetaObject::Connection counting = QObject::connect(
            sheet.closeButton(), &QPushButton::clicked, [&closeClicks] { ++closeClicks; });
        QTest::keyClick(list, Qt::Key_Return);
        QObject::disconnect(counting);
        EXPECT_EQ(MessageBox::takeShownTexts().size(), 1);
        EXPECT_EQ(closeClicks, 0);
        EXPECT_TRUE(sheet.isVisible());
        // Hidden so that the next case's show() starts from a closed sheet.
        sheet.hide();
    }
}
