// SPDX-License-Identifier: MIT
// The list pages over a data file whose rows another program numbered: a row whose id is a
// text is removed, launched and opened by that id and no other; a row whose id is neither a
// whole number nor a text is refused with a message and kept.
#include "base/DataFile.h"
#include "base/RowId.h"
#include "environments/EnvironmentStore.h"
#include "environments/ui/CEnvPage.h"
#include "environments/ui/CEnvironmentPropSheet.h"
#include "platform/MessageBox.h"
#include "sourcelib/SourceLibStore.h"
#include "sourcelib/ui/CSourceLibPropSheet.h"
#include "sourcelib/ui/CViewSourcesPage.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/ReportRows.h"
#include "tests/support/SqlFixture.h"
#include "tests/support/TempDir.h"
#include "widgets/SheetKind.h"

#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using base::Status;
using platform::MessageBox;
using testsupport::RecordingLauncher;
namespace fs = std::filesystem;

class OddIdsPagesTest : public ::testing::Test
{
protected:
    // SetUp runs in a fixed order: it creates the data file, loads the shared odd-ids fixture into
    // it, and then adds rows this file's tests depend on. It then sets the automatic Ok answer so
    // that refusal boxes do not wait for a user. Last, takeShownTexts drains any texts left over,
    // so each test counts only its own boxes.
    void SetUp() override
    {
        ASSERT_TRUE(base::createDatabase(path).isOk());
        const Status loaded = testsupport::runSqlFixture(path, "app/data/odd-ids.sql");
        ASSERT_TRUE(loaded) << loaded.message();
        // The environment with the text id gets a program of its own, and each list a row
        // whose id is a fraction.
        program = dir.file("abc-program");
        // The script line and the owner-all permissions make this an executable file at a known
        // path; the launch test compares the launcher's recorded path with this string.
        std::ofstream(program) << "#!/bin/sh\n";
        fs::permissions(program, fs::perms::owner_all);
        auto db = base::Database::open(path);
        ASSERT_TRUE(db) << db.status().message();
        // Id 5 goes to an application tied to environment 'abc' through its second column; the
        // removal test later expects a_e_id to hold only "1", which shows that this row went with
        // 'abc'.
        ASSERT_TRUE(
            db->execute("insert into EnvApps values(5, 'abc', 'abc app', '', ?)", {program}));
        // The id 0.5 is neither a whole number nor a text; each refusal check in these tests
        // targets the rows added here and in the next statement.
        ASSERT_TRUE(db->execute("insert into Env values(0.5, 'fraction', '')"));
        ASSERT_TRUE(db->execute(
            "insert into SourceLib values(0.5, 'C', 'fraction', '', '/src/h.c', '', 'h.c')"));
        MessageBox::setAutomaticAnswer(MessageBox::Answer::Ok);
        MessageBox::takeShownTexts();
    }
    // Clearing the automatic answer keeps later tests in the same process from having their
    // message boxes answered without asking.
    void TearDown() override { MessageBox::setAutomaticAnswer(std::nullopt); }

    // The values of one column of a table, as text, in the file's order.
    std::vector<std::string> column(const std::string& table, const std::string& name)
    {
        // The helper opens its own connection, so it reads what the store wrote to the file and
        // not what a page shows. Ordering by rowid gives insertion order, so {"abc","1","0.5"}
        // lists the fixture rows before the row SetUp added. text(0) renders numbers as text, so
        // 0.5 comes back as "0.5".
        std::vector<std::string> found;
        auto db = base::Database::open(path);
        EXPECT_TRUE(db);
        EXPECT_TRUE(db->query("select " + name + " from " + table + " order by rowid", {},
                              [&](const base::SqlRow& row) { found.push_back(row.text(0)); }));
        return found;
    }
    static void choose(QTreeView* list, int textColumn, const QString& text)
    {
        // Exactly one visible row may show the text in that column, so the click or key that
        // follows acts on one known row and not on the first of several matches.
        const auto rows = testsupport::rowsShowing(list, textColumn, text);
        ASSERT_EQ(rows.size(), 1u) << text.toStdString();
        list->setCurrentIndex(rows.front());
    }

    // dir must stay declared before path, because members are initialised in declaration order and
    // path's initialiser calls dir.file.
    testsupport::TempDir dir;
    std::string path = dir.file("qxdat.dbf");
    std::string program;
    // The launcher keeps every launch request in requests instead of starting anything itself, so
    // a test can count the requests and read their paths.
    RecordingLauncher launcher;
};

TEST_F(OddIdsPagesTest, EnvironmentsAreLaunchedAndRemovedByTheirOwnId)
{
    // The store reads the data-file path through this callable, so it always uses this fixture's
    // temporary file.
    environments::EnvironmentStore store([this] { return path; });
    environments::CEnvironmentPropSheet sheet{store, launcher, nullptr, [] { return false; }};
    environments::CEnvPage* page = sheet.environmentsPage();
    QTreeView* list = page->list();
    sheet.setCurrentPage(widgets::kListPage);
    sheet.show();
    // The three rows are 'abc', 1 and 0.5, the same ids the file check below lists.
    ASSERT_EQ(testsupport::rowCount(list), 3);

    // Neither a whole number nor a text: refused, nothing started, nothing removed.
    choose(list, environments::CEnvPage::NameColumn, "fraction");
    page->removeButton()->click();
    // The double click is aimed at the centre of the current row's rectangle, in viewport
    // coordinates, because mouseDClick is sent to the viewport and not to the tree view.
    const QPoint centre = list->visualRect(list->currentIndex()).center();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    // The expected text is built by the same function the stores use for refusals, so a change in
    // the wording does not break this check.
    const QString refusal = QString::fromStdString(base::unusableIdMessage("environment"));
    // Two equal texts: one from the refused removal and one from the refused double-click launch.
    EXPECT_EQ(MessageBox::takeShownTexts(), (QStringList{refusal, refusal}));
    EXPECT_TRUE(launcher.requests.empty());
    EXPECT_EQ(column("Env", "e_id"), (std::vector<std::string>{"abc", "1", "0.5"}));
    // The sheet stays open after a refusal; compare the successful launch in the next test, which
    // hides the sheet.
    EXPECT_TRUE(sheet.isVisible());

    // The row named "text id" is the one whose id is 'abc'; after its removal, 'abc' no longer
    // appears in Env.
    choose(list, environments::CEnvPage::NameColumn, "text id");
    page->removeButton()->click();
    EXPECT_TRUE(MessageBox::takeShownTexts().isEmpty());
    EXPECT_EQ(column("Env", "e_id"), (std::vector<std::string>{"1", "0.5"}));
    // Only the application tied to 'abc' is deleted; the one tied to environment 1 keeps its row.
    EXPECT_EQ(column("EnvApps", "a_e_id"), (std::vector<std::string>{"1"}))
        << "its program went with it, the others stayed";
    EXPECT_EQ(testsupport::rowCount(list), 2);
}

TEST_F(OddIdsPagesTest, AnEnvironmentWithATextIdStartsItsOwnPrograms)
{
    environments::EnvironmentStore store([this] { return path; });
    environments::CEnvironmentPropSheet sheet{store, launcher, nullptr, [] { return false; }};
    QTreeView* list = sheet.environmentsPage()->list();
    sheet.setCurrentPage(widgets::kListPage);
    sheet.show();
    choose(list, environments::CEnvPage::NameColumn, "text id");
    // Return on the chosen row launches its applications. Exactly one request arrives, and it is
    // for the program added in SetUp, so only the application tied to 'abc' is started.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(MessageBox::takeShownTexts().isEmpty());
    ASSERT_EQ(launcher.requests.size(), 1u);
    EXPECT_EQ(launcher.requests[0].path, program);
    EXPECT_FALSE(sheet.isVisible());
}

TEST_F(OddIdsPagesTest, SourceFilesAreOpenedAndDeletedByTheirOwnId)
{
    using sourcelib::CViewSourcesPage;
    sourcelib::SourceLibStore store([this] { return path; });
    sourcelib::CSourceLibPropSheet sheet{store, launcher, [] { return std::string("editor"); },
                                         nullptr, [] { return false; }};
    CViewSourcesPage* page = sheet.viewSourcesPage();
    QTreeView* list = page->list();
    sheet.setCurrentPage(widgets::kListPage);
    sheet.show();
    // The five rows are 'abc' ("text id") and four more; the check after the deletion names those
    // four by l_field: zero, one, max and fraction.
    ASSERT_EQ(testsupport::rowCount(list), 5);

    choose(list, CViewSourcesPage::CategoryColumn, "fraction");
    page->openButton()->click();
    page->deleteButton()->click();
    const QString refusal = QString::fromStdString(base::unusableIdMessage("source file"));
    EXPECT_EQ(MessageBox::takeShownTexts(), (QStringList{refusal, refusal}));
    EXPECT_TRUE(launcher.requests.empty());

    choose(list, CViewSourcesPage::CategoryColumn, "text id");
    page->openButton()->click();
    ASSERT_EQ(launcher.requests.size(), 1u);
    // The fixture's row with id 'abc' holds this path.
    EXPECT_EQ(launcher.requests[0].path, "/src/a.c");

    // The row is selected again before the deletion, so the deletion acts on the "text id" row
    // whatever the open did to the selection.
    choose(list, CViewSourcesPage::CategoryColumn, "text id");
    page->deleteButton()->click();
    EXPECT_TRUE(MessageBox::takeShownTexts().isEmpty());
    EXPECT_EQ(column("SourceLib", "l_field"),
              (std::vector<std::string>{"zero", "one", "max", "fraction"}));
    EXPECT_EQ(testsupport::rowCount(list), 4);
}

TEST_F(OddIdsPagesTest, RemoveAllTakesEveryRowWhateverItsId)
{
    environments::EnvironmentStore environments([this] { return path; });
    environments::CEnvironmentPropSheet envSheet{environments, launcher, nullptr,
                                                 [] { return false; }};
    envSheet.setCurrentPage(widgets::kListPage);
    // The queued Yes answers the confirmation that Remove all asks. The sheet is never shown, so
    // the page acts on its list even while hidden.
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    envSheet.environmentsPage()->removeAllButton()->click();
    EXPECT_TRUE(column("Env", "e_id").empty());
    // EnvApps is emptied too, including the application whose id is the largest 64-bit value, so
    // Remove all does not go through ids at all.
    EXPECT_TRUE(column("EnvApps", "a_id").empty());
    EXPECT_EQ(envSheet.environmentsPage()->list()->model()->rowCount(), 0);

    sourcelib::SourceLibStore sources([this] { return path; });
    sourcelib::CSourceLibPropSheet sourceSheet{
        sources, launcher, [] { return std::string("editor"); }, nullptr, [] { return false; }};
    sourceSheet.setCurrentPage(widgets::kListPage);
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    sourceSheet.viewSourcesPage()->removeAllButton()->click();
    EXPECT_TRUE(column("SourceLib", "l_id").empty());
    EXPECT_EQ(sourceSheet.viewSourcesPage()->list()->model()->rowCount(), 0);
}

} // namespace
