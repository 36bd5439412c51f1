// SPDX-License-Identifier: MIT
// What every list page does alike, as the user works it: one table over the four pages, each
// on a real data file with its own store, message boxes answered through their seam. What a
// page does of its own is tested beside it.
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
#include "tests/support/TempDir.h"
#include "widgets/ListPage.h"
#include "widgets/SheetKind.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

namespace {

using platform::MessageBox;
using testsupport::RecordingLauncher;
namespace fs = std::filesystem;

// Runs one statement on the data file, as another program would.
void execute(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(result, SQLITE_OK) << sql << ": " << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

std::size_t countRows(const std::string& file, const std::string& table)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return 0;
    }
    sqlite3_stmt* statement = nullptr;
    std::size_t count = 0;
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
    virtual widgets::PropertySheet& sheet() = 0;
    virtual widgets::ListPage& page() = 0;
    virtual QPushButton* removeButton() = 0;
    virtual QPushButton* removeAllButton() = 0;
    virtual void add(const std::string& key) = 0;
    virtual std::size_t stored() = 0;
    virtual std::optional<std::string> chosen() = 0;
    // Whether removing can fail at all (a history in memory cannot).
    virtual bool storeCanFail() const { return true; }

    std::string file() const { return m_dir.file("qxdat.dbf"); }

protected:
    PageDriver() { EXPECT_TRUE(base::createDatabase(file()).isOk()); }

    testsupport::TempDir m_dir;
};

class ShortcutsDriver : public PageDriver
{
public:
    ShortcutsDriver()
    {
        m_preferences = base::loadPreferences(m_profile, m_dir.path().string()).values;
        m_preferences.database = file();
        m_table.load();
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
        item->text = "text of " + key;
        ASSERT_TRUE(m_table.AddShortcut(std::move(item)).isOk());
    }
    std::size_t stored() override { return countRows(file(), "Shortcuts"); }
    std::optional<std::string> chosen() override
    {
        if (m_clipboard.writes.empty())
            return std::nullopt;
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
        m_preferences.database = file();
        m_sheet = std::make_unique<clipboard::ui::CClipboardPropSheet>(m_history, nullptr,
                                                                       [] { return false; });
    }

    widgets::PropertySheet& sheet() override { return *m_sheet; }
    widgets::ListPage& page() override { return *m_sheet->managerPage(); }
    QPushButton* removeButton() override { return m_sheet->managerPage()->deleteButton(); }
    QPushButton* removeAllButton() override { return m_sheet->managerPage()->removeAllButton(); }
    void add(const std::string& key) override { m_history.Add(key); }
    std::size_t stored() override { return static_cast<std::size_t>(m_history.GetCount()); }
    std::optional<std::string> chosen() override { return m_sheet->chosenText(); }
    bool storeCanFail() const override { return false; }

private:
    base::Preferences m_preferences;
    testsupport::MemoryShortcutCatalog m_shortcuts;
    clipboard::CClipboard m_history{m_preferences, m_shortcuts};
    std::unique_ptr<clipboard::ui::CClipboardPropSheet> m_sheet;
};

class EnvironmentsDriver : public PageDriver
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
        fs::create_directories(program.parent_path());
        std::ofstream(program) << "#!/bin/sh\n";
        fs::permissions(program, fs::perms::owner_all);
        const std::string id = std::to_string(m_next++);
        execute(file(), "insert into Env(e_id, e_name, e_desc) values(" + id + ", '" + key +
                            "', 'about " + key + "')");
        execute(file(), "insert into EnvApps(a_id, a_e_id, a_name, a_cmdline, a_path) values(" +
                            id + ", " + id + ", 'app', '', '" + program.string() + "')");
    }
    std::size_t stored() override { return countRows(file(), "Env"); }
    std::optional<std::string> chosen() override
    {
        if (m_launcher.requests.empty())
            return std::nullopt;
        return fs::path(m_launcher.requests.back().path).filename().string();
    }

private:
    int m_next = 0;
    std::string m_path = file();
    environments::EnvironmentStore m_store{[this] { return m_path; }};
    RecordingLauncher m_launcher;
    environments::CEnvironmentPropSheet m_sheet{m_store, m_launcher, nullptr, [] { return false; }};
};

class SourcesDriver : public PageDriver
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
        execute(file(), "insert into SourceLib(l_id, l_lang, l_field, l_desc, l_path, "
                        "l_openwith, l_filename) values(" +
                            id + ", '" + key + "', 'util', 'about " + key + "', '/src/" + key +
                            "', 'txt', '" + key + "')");
    }
    std::size_t stored() override { return countRows(file(), "SourceLib"); }
    std::optional<std::string> chosen() override
    {
        if (m_launcher.requests.empty())
            return std::nullopt;
        return fs::path(m_launcher.requests.back().path).filename().string();
    }

private:
    int m_next = 0;
    std::string m_path = file();
    sourcelib::SourceLibStore m_store{[this] { return m_path; }};
    RecordingLauncher m_launcher;
    sourcelib::CSourceLibPropSheet m_sheet{
        m_store, m_launcher, [] { return std::string("notepad"); }, nullptr, [] { return false; }};
};

struct PageCase
{
    const char* name;
    std::function<std::unique_ptr<PageDriver>()> make;
    QString removeAllQuestion;
    std::vector<int> columnShares;
    // Whether a filter picks its last match (the page lists its newest row last).
    bool picksLast = false;
};

class ListPagesTest : public ::testing::TestWithParam<PageCase>
{
protected:
    void SetUp() override
    {
        MessageBox::setAutomaticAnswer(MessageBox::Answer::Ok);
        MessageBox::takeShownTexts();
        driver = GetParam().make();
    }
    void TearDown() override
    {
        driver.reset();
        MessageBox::setAutomaticAnswer(std::nullopt);
    }

    QTreeWidget* list() { return driver->page().list(); }
    // The first column of every row, in the order shown.
    std::vector<std::string> keys()
    {
        std::vector<std::string> shown;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            shown.push_back(list()->topLevelItem(i)->text(0).toStdString());
        return shown;
    }
    // The first column of every row the filter leaves visible.
    std::vector<std::string> visibleKeys()
    {
        std::vector<std::string> shown;
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            if (!list()->topLevelItem(i)->isHidden())
                shown.push_back(list()->topLevelItem(i)->text(0).toStdString());
        }
        return shown;
    }
    // The shortcut list keeps its keys in lower case; the others as given.
    static std::vector<std::string> sortedLower(std::vector<std::string> texts)
    {
        for (std::string& text : texts)
            text = QString::fromStdString(text).toLower().toStdString();
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    std::string lastVisibleColumnOf(const std::string& key)
    {
        int last = 0;
        for (int c = 0; c < list()->columnCount(); ++c)
            last = list()->isColumnHidden(c) ? last : c;
        QTreeWidgetItem* row = rowShowing(key);
        return row ? row->text(last).toStdString() : std::string();
    }
    void addFilterRows()
    {
        for (const char* key : {"Alpha", "beta", "ALPHAVILLE", "gamma"})
            driver->add(key);
        showList();
    }
    QTreeWidgetItem* rowShowing(const std::string& key)
    {
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            if (list()->topLevelItem(i)->text(0).toStdString() == key)
                return list()->topLevelItem(i);
        }
        ADD_FAILURE() << "no row shows " << key;
        return nullptr;
    }
    void showList()
    {
        driver->sheet().setCurrentPage(widgets::kListPage);
        driver->sheet().show();
        QApplication::processEvents();
    }
    void clickHeader(int column)
    {
        QHeaderView* header = list()->header();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2));
    }
    // Counts the clicks on the sheet's "Close" while it lives.
    int* countCloseClicks()
    {
        auto* clicks = new int(0);
        m_clicks.reset(clicks);
        QObject::connect(driver->sheet().closeButton(), &QPushButton::clicked, &driver->sheet(),
                         [clicks] { ++*clicks; });
        return clicks;
    }

    std::unique_ptr<PageDriver> driver;

private:
    std::unique_ptr<int> m_clicks;
};

TEST_P(ListPagesTest, TheSheetOpensOnTheListWithTheFocusInIt)
{
    driver->add("only");
    QWidget* focused = nullptr;
    QTimer::singleShot(0, &driver->sheet(), [&] {
        focused = driver->sheet().focusWidget();
        driver->sheet().closeButton()->click();
    });
    driver->sheet().run(widgets::kListPage);
    EXPECT_EQ(focused, list());
    EXPECT_EQ(keys(), std::vector<std::string>{"only"});
}

TEST_P(ListPagesTest, TheListIsFilledAgainEachTimeItIsShown)
{
    driver->add("first");
    driver->sheet().setCurrentPage(widgets::kAddPage);
    EXPECT_EQ(list()->topLevelItemCount(), 0) << "not filled before it is shown";
    driver->sheet().setCurrentPage(widgets::kListPage);
    EXPECT_EQ(keys(), std::vector<std::string>{"first"});
    driver->sheet().setCurrentPage(widgets::kAddPage);
    driver->add("second");
    driver->sheet().setCurrentPage(widgets::kListPage);
    EXPECT_EQ(keys(), (std::vector<std::string>{"first", "second"}));
}

TEST_P(ListPagesTest, EnterChoosesTheRowWithTheFocusAndNeverPressesClose)
{
    showList();
    int* closeClicks = countCloseClicks();
    // An empty list: Enter does nothing and the sheet stays.
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_FALSE(driver->chosen());
    EXPECT_TRUE(driver->sheet().isVisible());

    driver->add("first");
    driver->add("second");
    driver->sheet().setCurrentPage(widgets::kAddPage);
    driver->sheet().setCurrentPage(widgets::kListPage);
    // Current, as the list makes a row when it gets the focus, but not selected.
    list()->clearSelection();
    list()->selectionModel()->setCurrentIndex(list()->model()->index(0, 0),
                                              QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(list()->selectedItems().isEmpty());
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(driver->chosen(), std::optional<std::string>("first"));
    EXPECT_FALSE(driver->sheet().isVisible());
    EXPECT_EQ(driver->sheet().result(), 0);
    EXPECT_EQ(*closeClicks, 0);
}

TEST_P(ListPagesTest, ADoubleClickChoosesTheRowUnderThePointerAndNothingBesideTheRows)
{
    driver->add("first");
    driver->add("second");
    showList();
    list()->setCurrentItem(rowShowing("first"));
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {},
                       QPoint(10, list()->viewport()->height() - 5));
    EXPECT_FALSE(driver->chosen()) << "a double-click below the rows chose the selected row";
    EXPECT_TRUE(driver->sheet().isVisible());

    const QRect rect = list()->visualItemRect(rowShowing("second"));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_FALSE(driver->chosen()) << "a single click only selects";
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(driver->chosen(), std::optional<std::string>("second"));
    EXPECT_FALSE(driver->sheet().isVisible());
}

TEST_P(ListPagesTest, ColumnsTakeTheirSharesWhenShownAndResized)
{
    driver->add("only");
    showList();
    EXPECT_TRUE(testsupport::holdsColumnShares(list(), GetParam().columnShares));
    driver->sheet().resize(driver->sheet().width() + 300, driver->sheet().height() + 100);
    QApplication::processEvents();
    EXPECT_TRUE(testsupport::holdsColumnShares(list(), GetParam().columnShares));
}

TEST_P(ListPagesTest, AHeaderClickSortsAscendingByBytesAndRemoveActsOnTheRowShown)
{
    // By bytes: "10" before "9", "Zeta" before "alpha", "zeta" before "é".
    for (const char* key : {"é", "9", "zeta", "10", "alpha"})
        driver->add(key);
    showList();
    list()->setCurrentItem(rowShowing("zeta"));
    const std::vector<std::string> sorted{"10", "9", "alpha", "zeta", "é"};
    clickHeader(0);
    EXPECT_EQ(keys(), sorted);
    ASSERT_TRUE(list()->currentItem());
    EXPECT_EQ(list()->currentItem()->text(0), "zeta") << "the current row moves with its row";
    clickHeader(0);
    EXPECT_EQ(keys(), sorted) << "every click sorts ascending";

    // The last visible column sorts the same way, by its own texts.
    int last = 0;
    for (int c = 0; c < list()->columnCount(); ++c)
        last = list()->isColumnHidden(c) ? last : c;
    clickHeader(last);
    std::vector<std::string> texts;
    for (int i = 0; i < list()->topLevelItemCount(); ++i)
        texts.push_back(list()->topLevelItem(i)->text(last).toStdString());
    EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end()));
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()).size(), 5u)
        << "the column tells the rows apart";

    list()->setCurrentItem(rowShowing("9"));
    driver->removeButton()->click();
    EXPECT_EQ(driver->stored(), 4u);
    std::vector<std::string> left = keys();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"10", "alpha", "zeta", "é"}));
    EXPECT_TRUE(MessageBox::takeShownTexts().isEmpty());
}

TEST_P(ListPagesTest, RemoveWithoutASelectedRowRemovesNothing)
{
    driver->add("one");
    driver->add("two");
    showList();
    list()->clearSelection();
    driver->removeButton()->click();
    EXPECT_EQ(driver->stored(), 2u);
    EXPECT_EQ(list()->topLevelItemCount(), 2);
}

TEST_P(ListPagesTest, RemoveAllAsksFirst)
{
    driver->add("one");
    driver->add("two");
    showList();
    MessageBox::queueAnswer(MessageBox::Answer::No);
    driver->removeAllButton()->click();
    EXPECT_EQ(MessageBox::takeShownTexts(), QStringList{GetParam().removeAllQuestion});
    EXPECT_EQ(driver->stored(), 2u);
    EXPECT_EQ(list()->topLevelItemCount(), 2);

    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    driver->removeAllButton()->click();
    EXPECT_EQ(MessageBox::takeShownTexts(), QStringList{GetParam().removeAllQuestion});
    EXPECT_EQ(driver->stored(), 0u);
    EXPECT_EQ(list()->topLevelItemCount(), 0);
}

TEST_P(ListPagesTest, AStoreThatFailsIsReportedAndTheListKeepsItsRows)
{
    if (!driver->storeCanFail())
        GTEST_SKIP() << "this page's records live in memory";
    driver->add("one");
    driver->add("two");
    showList();
    fs::remove(driver->file());
    list()->setCurrentItem(rowShowing("one"));
    driver->removeButton()->click();
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    driver->removeAllButton()->click();
    const QStringList shown = MessageBox::takeShownTexts();
    ASSERT_EQ(shown.size(), 3) << shown.join(" | ").toStdString();
    EXPECT_EQ(shown[1], GetParam().removeAllQuestion);
    for (const QString& report : {shown[0], shown[2]})
        EXPECT_TRUE(report.contains("qxdat.dbf")) << report.toStdString();
    EXPECT_EQ(keys(), (std::vector<std::string>{"one", "two"}));
}

TEST_P(ListPagesTest, CancellingGivesTheForegroundBackClosingDoesNot)
{
    int restored = 0;
    driver->page().setForegroundRestorer([&] { ++restored; });
    showList();
    driver->sheet().closeButton()->click();
    EXPECT_FALSE(driver->sheet().isVisible());
    EXPECT_EQ(restored, 0);
    showList();
    QTest::keyClick(&driver->sheet(), Qt::Key_Escape);
    EXPECT_FALSE(driver->sheet().isVisible());
    EXPECT_EQ(restored, 1);
}

TEST_P(ListPagesTest, TypingFiltersByAnyVisibleColumnCaseInsensitivelyAndSelectsTheMatch)
{
    addFilterRows();
    ASSERT_TRUE(driver->page().filterField()->text().isEmpty());
    QTest::keyClicks(list(), "lPh");
    EXPECT_EQ(driver->page().filterField()->text(), "lPh");
    const std::vector<std::string> matches = visibleKeys();
    EXPECT_EQ(sortedLower(matches), (std::vector<std::string>{"alpha", "alphaville"}));
    ASSERT_TRUE(list()->currentItem());
    EXPECT_EQ(list()->currentItem()->text(0).toStdString(),
              GetParam().picksLast ? matches.back() : matches.front());
    EXPECT_TRUE(list()->currentItem()->isSelected());
    EXPECT_EQ(list()->topLevelItemCount(), 4) << "filtered rows are hidden, not removed";

    // The last visible column's whole text, typed, finds its row by that column.
    QTest::keyClick(list(), Qt::Key_Escape);
    const std::string other = lastVisibleColumnOf("gamma");
    QTest::keyClicks(list(), QString::fromStdString(other).toUpper());
    EXPECT_EQ(visibleKeys(), std::vector<std::string>{"gamma"}) << other;

    // A header click sorts the rows, the hidden ones staying hidden.
    clickHeader(0);
    EXPECT_EQ(visibleKeys(), std::vector<std::string>{"gamma"});
}

TEST_P(ListPagesTest, BackspaceEditsEscapeClearsAndASecondEscapeCloses)
{
    int restored = 0;
    driver->page().setForegroundRestorer([&] { ++restored; });
    addFilterRows();
    QTest::keyClicks(list(), "betx");
    EXPECT_TRUE(visibleKeys().empty());
    EXPECT_FALSE(list()->currentItem()) << "no match, nothing to act on";
    QTest::keyClick(list(), Qt::Key_Backspace);
    EXPECT_EQ(driver->page().filterField()->text(), "bet");
    EXPECT_EQ(visibleKeys(), std::vector<std::string>{"beta"});
    ASSERT_TRUE(list()->currentItem());
    EXPECT_EQ(list()->currentItem()->text(0), "beta");

    QTest::keyClick(list(), Qt::Key_Escape);
    EXPECT_TRUE(driver->page().filterField()->text().isEmpty());
    EXPECT_EQ(visibleKeys().size(), 4u);
    EXPECT_TRUE(driver->sheet().isVisible());
    EXPECT_EQ(restored, 0);
    ASSERT_TRUE(list()->currentItem());
    EXPECT_EQ(list()->currentItem()->text(0), "beta") << "clearing keeps the row the user is on";

    QTest::keyClick(list(), Qt::Key_Escape);
    EXPECT_FALSE(driver->sheet().isVisible());
    EXPECT_EQ(restored, 1);
    showList();
    EXPECT_TRUE(driver->page().filterField()->text().isEmpty()) << "each showing starts unfiltered";
    EXPECT_EQ(visibleKeys().size(), 4u);
}

TEST_P(ListPagesTest, EnterAndRemoveActOnTheMatchNeverOnAHiddenRow)
{
    addFilterRows();
    list()->setCurrentItem(rowShowing("beta"));
    QTest::keyClicks(list(), "zzz");
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_FALSE(driver->chosen()) << "Enter with no match chose a hidden row";
    EXPECT_TRUE(driver->sheet().isVisible());
    driver->removeButton()->click();
    EXPECT_EQ(driver->stored(), 4u) << "remove took a hidden row";

    QTest::keyClick(list(), Qt::Key_Escape);
    list()->setCurrentItem(rowShowing("beta"));
    QTest::keyClicks(list(), "gam");
    driver->removeButton()->click();
    EXPECT_EQ(driver->stored(), 3u);
    EXPECT_EQ(sortedLower(keys()), (std::vector<std::string>{"alpha", "alphaville", "beta"}));
    EXPECT_TRUE(visibleKeys().empty()) << "the filter holds across the refill";
    EXPECT_EQ(driver->page().filterField()->text(), "gam");

    QTest::keyClick(list(), Qt::Key_Escape);
    QTest::keyClicks(list(), "alpha");
    const std::vector<std::string> matches = visibleKeys();
    ASSERT_EQ(matches.size(), 2u);
    QTest::keyClick(list(), Qt::Key_Return);
    ASSERT_TRUE(driver->chosen());
    EXPECT_EQ(sortedLower({*driver->chosen()}),
              sortedLower({GetParam().picksLast ? matches.back() : matches.front()}));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ListPagesTest,
    ::testing::Values(PageCase{"AvailableShortcuts",
                               [] { return std::make_unique<ShortcutsDriver>(); },
                               "Are you sure you want to delete all shortcuts?",
                               {1, 2, 3}},
                      PageCase{"ClipboardManager",
                               [] { return std::make_unique<ClipboardDriver>(); },
                               "Are you sure you want to remove all records from the clipboard?",
                               {1},
                               true},
                      PageCase{"Environments",
                               [] { return std::make_unique<EnvironmentsDriver>(); },
                               "Are you sure you want to remove all environment items?",
                               {1, 3}},
                      PageCase{"AvailableSources",
                               [] { return std::make_unique<SourcesDriver>(); },
                               "Are you sure you want to remove all source files?",
                               {1, 1, 1, 1}}),
    [](const ::testing::TestParamInfo<PageCase>& param) { return std::string(param.param.name); });

} // namespace
