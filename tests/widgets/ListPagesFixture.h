// SPDX-License-Identifier: MIT
// The table over the four list pages: each page in its sheet on a real data file with its own
// store, message boxes answered through their seam.
#pragma once
#include "base/DataFile.h"
#include "base/Preferences.h"
#include "clipboard/CClipboard.h"
#include "clipboard/ui/CClipboardManagerPage.h"
#include "clipboard/ui/CClipboardPropSheet.h"
#include "environments/EnvironmentStore.h"
#include "environments/ui/CEnvPage.h"
#include "environments/ui/CEnvironmentPropSheet.h"
#include "platform/MessageBox.h"
#include "shortcuts/ShortcutItem.h"
#include "shortcuts/ShortcutTable.h"
#include "shortcuts/ui/CAvailableShortcutsPage.h"
#include "shortcuts/ui/CShortcutsPropSheet.h"
#include "sourcelib/SourceLibStore.h"
#include "sourcelib/ui/CSourceLibPropSheet.h"
#include "sourcelib/ui/CViewSourcesPage.h"
#include "tests/clipboard/MemoryShortcutCatalog.h"
#include "tests/support/ColumnShares.h"
#include "tests/support/FakeClipboard.h"
#include "tests/support/MemoryProfileStore.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/ReportRows.h"
#include "tests/support/TempDir.h"
#include "widgets/ListPage.h"
#include "widgets/SheetKind.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

namespace listpages {

using platform::MessageBox;
using testsupport::RecordingLauncher;
namespace fs = std::filesystem;

// Runs one statement on the data file, as another program would.
inline void execute(const std::string& file, const std::string& sql)
{
    // ASSERT_EQ in a void function returns at once on failure, so a data file that will not open
    // stops this helper before any statement is run.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // With no callback, sqlite3_exec runs every statement in sql. On failure it stores a message
    // allocated by SQLite in error, which is printed with the statement and then released by
    // sqlite3_free, a no-op when error stayed null.
    const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(result, SQLITE_OK) << sql << ": " << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Counts the rows of table in file. The file is opened read-only, so a missing file is reported
// rather than created. Any failure (no file, no such table, no row) yields 0 instead of failing
// the test.
inline std::size_t countRows(const std::string& file, const std::string& table)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite may hand back a handle even when the open fails, so it is closed on this path
        // too.
        sqlite3_close(db);
        return 0;
    }
    sqlite3_stmt* statement = nullptr;
    std::size_t count = 0;
    // Count stays 0 unless the statement both prepares and yields its single row. Finalizing a
    // null statement is a no-op in SQLite, so the cleanup below runs on every path.
    if (sqlite3_prepare_v2(db, ("select count(*) from " + table).c_str(), -1, &statement,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        count = static_cast<std::size_t>(sqlite3_column_int64(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

// One list page in its sheet, over its own store. A record is made from a key, which the
// page's first column shows; choosing a row does the page's work on that record, and
// chosen() tells which record it was done on.
class PageDriver
{
public:
    virtual ~PageDriver() = default;
    // The fixture calls sheet(), page() and the button getters again and again, so each must
    // return the same objects for the driver's whole life.
    virtual widgets::PropertySheet& sheet() = 0;
    virtual widgets::ListPage& page() = 0;
    virtual QPushButton* removeButton() = 0;
    virtual QPushButton* removeAllButton() = 0;
    virtual void add(const std::string& key) = 0;
    // The number of records the store holds, read from the data file (or from memory for the
    // clipboard), so that a remove is checked where it lands and not in the list.
    virtual std::size_t stored() = 0;
    virtual std::optional<std::string> chosen() = 0;
    // Whether removing can fail at all (a history in memory cannot).
    virtual bool storeCanFail() const { return true; }

    // Always the same path inside m_dir, so every driver, store and helper works on one data file.
    std::string file() const { return m_dir.file("qxdat.dbf"); }

protected:
    // Members are built before a constructor body runs, so m_dir exists here. Base classes are
    // built before derived members, so the data file is created before any derived store or sheet
    // is constructed over it.
    PageDriver() { EXPECT_TRUE(base::createDatabase(file()).isOk()); }

    testsupport::TempDir m_dir;
};

class ShortcutsDriver : public PageDriver
{
public:
    ShortcutsDriver()
    {
        // m_table was constructed from m_preferences before this body ran, so the database path is
        // set first and only then is load() called.
        m_preferences = base::loadPreferences(m_profile, m_dir.path().string()).values;
        m_preferences.database = file();
        m_table.load();
        // Routes clipboard writes to the fake, so choosing a row shows up in m_clipboard.writes.
        // The destructor clears it again so no later code writes into a destroyed fake.
        platform::Clipboard::setInstance(&m_clipboard);
        m_sheet = std::make_unique<shortcuts::CShortcutsPropSheet>(m_table, nullptr,
                                                                   [] { return false; });
    }
    ~ShortcutsDriver() override { platform::Clipboard::setInstance(nullptr); }

    widgets::PropertySheet& sheet() override { return *m_sheet; }
    widgets::ListPage& page() override { return *m_sheet->availablePage(); }
    QPushButton* removeButton() override { return m_sheet->availablePage()->removeButton(); }
    QPushButton* removeAllButton() override { return m_sheet->availablePage()->removeAllButton(); }
    void add(const std::string& key) override
    {
        auto item = std::make_unique<shortcuts::ShortcutItem>();
        item->shortcut = key;
        // The text carries the key behind a fixed prefix, so chosen() can recover it. For example,
        // key "beta" is stored as "text of beta", and when that text is copied chosen() returns
        // "beta".
        item->text = "text of " + key;
        ASSERT_TRUE(m_table.AddShortcut(std::move(item)).isOk());
    }
    // Rows of the Shortcuts table in the data file, not rows of the list.
    std::size_t stored() override { return countRows(file(), "Shortcuts"); }
    std::optional<std::string> chosen() override
    {
        // No write yet means no row has been chosen.
        if (m_clipboard.writes.empty())
            return std::nullopt;
        // Strips the 8-character prefix from the text last put on the clipboard.
        return m_clipboard.text().substr(std::string("text of ").size());
    }

private:
    testsupport::MemoryProfileStore m_profile;
    base::Preferences m_preferences;
    shortcuts::ShortcutTable m_table{m_preferences};
    testsupport::FakeClipboard m_clipboard;
    std::unique_ptr<shortcuts::CShortcutsPropSheet> m_sheet;
};

class ClipboardDriver : public PageDriver
{
public:
    ClipboardDriver()
    {
        // Only the database path is set. m_history was already constructed from these preferences
        // before this body ran.
        m_preferences.database = file();
        m_sheet = std::make_unique<clipboard::ui::CClipboardPropSheet>(m_history, nullptr,
                                                                       [] { return false; });
    }

    widgets::PropertySheet& sheet() override { return *m_sheet; }
    widgets::ListPage& page() override { return *m_sheet->managerPage(); }
    QPushButton* removeButton() override { return m_sheet->managerPage()->deleteButton(); }
    QPushButton* removeAllButton() override { return m_sheet->managerPage()->removeAllButton(); }
    void add(const std::string& key) override { m_history.Add(key); }
    // The count of the history in memory; nothing here reads the data file.
    std::size_t stored() override { return static_cast<std::size_t>(m_history.GetCount()); }
    std::optional<std::string> chosen() override { return m_sheet->chosenText(); }
    bool storeCanFail() const override { return false; }

private:
    base::Preferences m_preferences;
    testsupport::MemoryShortcutCatalog m_shortcuts;
    // Declared after m_preferences and m_shortcuts, so both are constructed before it is.
    clipboard::CClipboard m_history{m_preferences, m_shortcuts};
    std::unique_ptr<clipboard::ui::CClipboardPropSheet> m_sheet;
};

// A page whose choice starts a program: chosen() names the file the last start was asked for.
class LaunchingDriver : public PageDriver
{
public:
    std::optional<std::string> chosen() override
    {
        if (m_launcher.requests.empty())
            return std::nullopt;
        // Reduces the last requested path to its file name, which each driver's add() makes equal
        // to the key. For example, ".../tools/second" gives "second".
        return fs::path(m_launcher.requests.back().path).filename().string();
    }

protected:
    // Collects start requests in requests instead of starting anything.
    RecordingLauncher m_launcher;
};

class EnvironmentsDriver : public LaunchingDriver
{
public:
    widgets::PropertySheet& sheet() override { return m_sheet; }
    widgets::ListPage& page() override { return *m_sheet.environmentsPage(); }
    QPushButton* removeButton() override { return m_sheet.environmentsPage()->removeButton(); }
    QPushButton* removeAllButton() override
    {
        return m_sheet.environmentsPage()->removeAllButton();
    }
    void add(const std::string& key) override
    {
        // Each environment starts one program of its own, named by its key.
        const fs::path program = m_dir.path() / "tools" / key;
        // The script is made owner-executable so that the environment's program exists and can be
        // run.
        fs::create_directories(program.parent_path());
        std::ofstream(program) << "#!/bin/sh\n";
        fs::permissions(program, fs::perms::owner_all);
        // Ids count up from 0 in the order of add(). The same id is used for the Env row and its
        // single EnvApps row, whose a_e_id ties the app to that environment.
        const std::string id = std::to_string(m_next++);
        execute(file(), "insert into Env(e_id, e_name, e_desc) values(" + id + ", '" + key +
                            "', 'about " + key + "')");
        execute(file(), "insert into EnvApps(a_id, a_e_id, a_name, a_cmdline, a_path) values(" +
                            id + ", " + id + ", 'app', '', '" + program.string() + "')");
    }
    // Counts Env rows only, one per add().
    std::size_t stored() override { return countRows(file(), "Env"); }

private:
    int m_next = 0;
    // Initialized after the base class, so file() already names the created data file. It is
    // declared before m_store, whose lambda reads it.
    std::string m_path = file();
    environments::EnvironmentStore m_store{[this] { return m_path; }};
    // Declared after m_store, and m_launcher is a base member, so both exist before the sheet is
    // built over them.
    environments::CEnvironmentPropSheet m_sheet{m_store, m_launcher, nullptr, [] { return false; }};
};

class SourcesDriver : public LaunchingDriver
{
public:
    widgets::PropertySheet& sheet() override { return m_sheet; }
    widgets::ListPage& page() override { return *m_sheet.viewSourcesPage(); }
    QPushButton* removeButton() override { return m_sheet.viewSourcesPage()->deleteButton(); }
    QPushButton* removeAllButton() override { return m_sheet.viewSourcesPage()->removeAllButton(); }
    void add(const std::string& key) override
    {
        // The language column shows the key; the file is named by it too.
        const std::string id = std::to_string(m_next++);
        // The key fills l_lang, the first column the page shows, and l_filename, which chosen()
        // compares against. The other columns get fixed or key-derived texts.
        execute(file(), "insert into SourceLib(l_id, l_lang, l_field, l_desc, l_path, "
                        "l_openwith, l_filename) values(" +
                            id + ", '" + key + "', 'util', 'about " + key + "', '/src/" + key +
                            "', 'txt', '" + key + "')");
    }
    // Counts SourceLib rows in the data file.
    std::size_t stored() override { return countRows(file(), "SourceLib"); }

private:
    int m_next = 0;
    std::string m_path = file();
    // Reads m_path, which is declared just above and so is already set.
    sourcelib::SourceLibStore m_store{[this] { return m_path; }};
    sourcelib::CSourceLibPropSheet m_sheet{
        m_store, m_launcher, [] { return std::string("notepad"); }, nullptr, [] { return false; }};
};

struct PageCase
{
    // Used as the gtest name suffix for each instantiated case.
    const char* name;
    // Called in SetUp, so every test gets a new driver with its own temporary data file.
    std::function<std::unique_ptr<PageDriver>()> make;
    // The exact text the remove-all question box must show.
    QString removeAllQuestion;
    // Passed to holdsColumnShares as the shares the list's visible columns must keep.
    std::vector<int> columnShares;
    // Whether a filter picks its last match (the page lists its newest row last).
    bool picksLast = false;
};

class ListPagesTest : public ::testing::TestWithParam<PageCase>
{
protected:
    void SetUp() override
    {
        // Any box the test has not queued an answer for is answered Ok. Texts left over from an
        // earlier test are dropped, so each test sees only its own.
        MessageBox::setAutomaticAnswer(MessageBox::Answer::Ok);
        MessageBox::takeShownTexts();
        // Built after the boxes are automated, so a box opened while the driver or sheet is
        // constructed is also answered.
        driver = GetParam().make();
    }
    void TearDown() override
    {
        // The driver and its sheet are destroyed while boxes are still answered automatically.
        driver.reset();
        MessageBox::setAutomaticAnswer(std::nullopt);
    }

    QTreeView* list() { return driver->page().list(); }
    widgets::ReportModel& model() { return driver->page().model(); }
    // The first column of every record the list holds, in the list's order, whether the filter
    // shows it or not.
    std::vector<std::string> keys()
    {
        // Reads the records the model holds, not the view's rows, so filtered-out records are
        // included. Calling at(0) throws if a record has no cells.
        std::vector<std::string> all;
        for (int i = 0; i < model().recordCount(); ++i)
            all.push_back(model().record(i).cells.at(0).toStdString());
        return all;
    }
    // The first column of every row the filter leaves shown.
    std::vector<std::string> visibleKeys() { return testsupport::columnTexts(list(), 0); }
    // The shortcut list keeps its keys in lower case; the others as given.
    static std::vector<std::string> sortedLower(std::vector<std::string> texts)
    {
        // QString::toLower folds beyond ASCII. The sort that follows compares the resulting UTF-8
        // bytes.
        for (std::string& text : texts)
            text = QString::fromStdString(text).toLower().toStdString();
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    int lastVisibleColumn()
    {
        // Starts at 0, so a list with every column hidden reports column 0. With columns 0–3 and
        // column 3 hidden, the result is 2.
        int last = 0;
        for (int c = 0; c < model().columnCount(); ++c)
            last = list()->isColumnHidden(c) ? last : c;
        return last;
    }
    std::string lastVisibleColumnOf(const std::string& key)
    {
        // Gives an empty string when no row shows key; rowShowing has already recorded the
        // failure.
        const QModelIndex row = rowShowing(key);
        return row.isValid()
                   ? row.siblingAtColumn(lastVisibleColumn()).data().toString().toStdString()
                   : std::string();
    }
    void addFilterRows()
    {
        // "Alpha" and "ALPHAVILLE" differ only in case and length, so a filter such as "alpha"
        // must match both of them and neither of the others.
        for (const char* key : {"Alpha", "beta", "ALPHAVILLE", "gamma"})
            driver->add(key);
        showList();
    }
    // The shown row whose first column is key.
    QModelIndex rowShowing(const std::string& key)
    {
        // Gives the first match if several rows show the same key.
        const auto rows = testsupport::rowsShowing(list(), 0, QString::fromStdString(key));
        if (rows.empty()) {
            ADD_FAILURE() << "no row shows " << key;
            // An invalid index is returned, and callers go on with it.
            return {};
        }
        return rows.front();
    }
    // The current row's first column; nothing when no row is current.
    std::optional<std::string> currentKey()
    {
        const QModelIndex current = list()->currentIndex();
        if (!current.isValid())
            return std::nullopt;
        return current.siblingAtColumn(0).data().toString().toStdString();
    }
    bool currentIsSelected()
    {
        // With no current row, row() is -1.
        return list()->selectionModel()->isRowSelected(list()->currentIndex().row());
    }
    void showList()
    {
        driver->sheet().setCurrentPage(widgets::kListPage);
        driver->sheet().show();
        // Delivers the events queued by showing the sheet before the test inspects the list.
        QApplication::processEvents();
    }
    void clickHeader(int column)
    {
        QHeaderView* header = list()->header();
        // Clicks 4 pixels inside the section's left edge at half the header's height.
        // sectionViewportPosition already accounts for horizontal scrolling.
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2));
    }
    // Counts the clicks on the sheet's "Close" while it lives.
    int* countCloseClicks()
    {
        // The counter is owned by the fixture and the lambda holds a raw pointer to it. The
        // connection's context is the sheet, so it ends when TearDown destroys the sheet, before
        // m_clicks frees the counter.
        auto* clicks = new int(0);
        m_clicks.reset(clicks);
        QObject::connect(driver->sheet().closeButton(), &QPushButton::clicked, &driver->sheet(),
                         [clicks] { ++*clicks; });
        return clicks;
    }

    // Created in SetUp and reset first thing in TearDown.
    std::unique_ptr<PageDriver> driver;

private:
    std::unique_ptr<int> m_clicks;
};

} // namespace listpages
