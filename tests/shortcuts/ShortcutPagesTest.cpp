// SPDX-License-Identifier: MIT
// The "Shortcuts" sheet as the user works it, over a real data file; message boxes are
// answered through their seam.
#include "app/CMain.h"
#include "base/DataFile.h"
#include "base/Database.h"
#include "platform/MessageBox.h"
#include "shortcuts/CShortcut.h"
#include "shortcuts/ShortcutTable.h"
#include "shortcuts/ui/CAvailableShortcutsPage.h"
#include "shortcuts/ui/CNewShortcutPage.h"
#include "shortcuts/ui/CShortcutsPropSheet.h"
#include "tests/support/ColumnShares.h"
#include "tests/support/FakeClipboard.h"
#include "tests/support/FakeForegroundWindow.h"
#include "tests/support/MemoryProfileStore.h"
#include "tests/support/ReportRows.h"
#include "tests/support/TempDir.h"
#include "widgets/SheetKind.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

using platform::MessageBox;
using shortcuts::CAvailableShortcutsPage;
using shortcuts::CNewShortcutPage;
using shortcuts::CShortcutsPropSheet;
using shortcuts::ShortcutItem;

namespace {

// Each test gets its own temporary directory, profile store, CMain, table over CMain's
// preferences, fake clipboard and open sheet.
class ShortcutPagesTest : public ::testing::Test
{
protected:
    // The order matters: preferences are loaded before the database is created at the path they
    // name, the table is loaded only once that file exists, and the fake clipboard is installed
    // before the sheet opens. Taking the shown texts first means every test starts with none.
    void SetUp() override
    {
        MessageBox::setAutomaticAnswer(MessageBox::Answer::Ok);
        MessageBox::takeShownTexts();
        main.preferences() = base::loadPreferences(store, dir.path().string()).values;
        ASSERT_TRUE(base::createDatabase(main.preferences().database).isOk());
        table.load();
        platform::Clipboard::setInstance(&clipboard);
        sheet = openSheet();
    }
    // The global clipboard would otherwise keep pointing at this fixture's clipboard after it is
    // destroyed, and the automatic answer would carry over into later tests.
    void TearDown() override
    {
        MessageBox::setAutomaticAnswer(std::nullopt);
        platform::Clipboard::setInstance(nullptr);
    }

    // The lambda captures this and reads main only when it is called, so it sees a Quit() made
    // after the sheet opened.
    std::function<bool()> quitRequested()
    {
        return [this] { return main.quitRequested(); };
    }
    std::function<void()> restoreForeground()
    {
        return [this] { main.RestoreForeground(); };
    }
    // Every call builds a new sheet over the same table and CMain; the foreground test opens a
    // second one this way.
    std::unique_ptr<CShortcutsPropSheet> openSheet()
    {
        return std::make_unique<CShortcutsPropSheet>(table, nullptr, quitRequested(),
                                                     restoreForeground());
    }

    // Both accessors dereference the sheet, so they require that SetUp opened one.
    CNewShortcutPage& newPage() { return *sheet->newShortcutPage(); }
    CAvailableShortcutsPage& listPage() { return *sheet->availablePage(); }

    // Fills the three fields and clicks Add, as the user would; any question is answered by a
    // queued answer or the automatic Ok.
    void add(const QString& shortcut, const QString& text, const QString& description = {})
    {
        newPage().shortcutEdit()->setText(shortcut);
        newPage().descriptionEdit()->setText(description);
        newPage().textEdit()->setPlainText(text);
        newPage().addButton()->click();
    }

    // Stores straight into the table without going through the page, so no checks or questions
    // apply; the description stays at its default.
    void addDirect(const std::string& shortcut, const std::string& text)
    {
        auto item = std::make_unique<ShortcutItem>();
        item->shortcut = shortcut;
        item->text = text;
        ASSERT_TRUE(table.AddShortcut(std::move(item)));
    }

    // The list's rows, column by column, in the order shown.
    std::vector<std::vector<std::string>> listed()
    {
        // Besides the visible texts, checks that each row's UserRole number equals its current
        // position, so any re-sorting must also renumber the rows.
        std::vector<std::vector<std::string>> rows;
        QTreeView* list = listPage().list();
        for (int i = 0; i < testsupport::rowCount(list); ++i) {
            rows.push_back({testsupport::textAt(list, i, 0).toStdString(),
                            testsupport::textAt(list, i, 1).toStdString(),
                            testsupport::textAt(list, i, 2).toStdString()});
            EXPECT_EQ(list->model()->index(i, 0).data(Qt::UserRole).toInt(), i);
        }
        return rows;
    }

    // Opens the database file on its own, so the count reflects what was written to the file
    // rather than what the table holds in memory.
    std::size_t rowsInFile()
    {
        auto db = base::Database::open(main.preferences().database);
        std::size_t count = 0;
        EXPECT_TRUE(
            db->query("select * from Shortcuts", {}, [&](const base::SqlRow&) { ++count; }));
        return count;
    }

    void select(int row)
    {
        QTreeView* list = listPage().list();
        list->setCurrentIndex(list->model()->index(row, 0));
    }

    testsupport::TempDir dir;
    testsupport::MemoryProfileStore store;
    app::CMain main{store, dir.path().string()};
    shortcuts::ShortcutTable table{main.preferences()};
    testsupport::FakeClipboard clipboard;
    std::unique_ptr<CShortcutsPropSheet> sheet;
};

// A valid add shows no message, stores the text with its line break, and then empties all three
// fields.
TEST_F(ShortcutPagesTest, AddStoresTheShortcutAndEmptiesTheFields)
{
    add("abc", "Alpha\nBeta", "first letters");
    EXPECT_TRUE(MessageBox::takeShownTexts().isEmpty());
    const ShortcutItem* stored = table.FindShortcut("abc");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->text, "Alpha\nBeta");
    EXPECT_EQ(stored->description, "first letters");
    EXPECT_TRUE(newPage().shortcutEdit()->text().isEmpty());
    EXPECT_TRUE(newPage().descriptionEdit()->text().isEmpty());
    EXPECT_TRUE(newPage().textEdit()->toPlainText().isEmpty());
}

TEST_F(ShortcutPagesTest, RefusedAddsSayWhyAndKeepTheFields)
{
    struct Case
    {
        QString shortcut, text, description, message;
    };
    // Each case breaks one rule: an empty text, a shortcut that cannot be derived from text that
    // is only white space, or one character over each length limit (13, 65 and 256).
    const Case cases[] = {
        {"abc", "", "", "Please fill out the text field."},
        {"", " \n ", "", "Please fill out the shortcut field."},
        {"abcdefghijklm", "t", "", "The shortcut holds at most 12 characters."},
        {"d", "t", QString(65, 'd'), "The description holds at most 64 characters."},
        {"t", QString(256, 't'), "", "The text holds at most 255 characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        add(c.shortcut, c.text, c.description);
        // Exactly one message is shown per refusal, and the fields still hold what was typed.
        EXPECT_EQ(MessageBox::takeShownTexts(), QStringList{c.message});
        EXPECT_EQ(newPage().shortcutEdit()->text(), c.shortcut);
        EXPECT_EQ(newPage().textEdit()->toPlainText(), c.text);
        EXPECT_EQ(newPage().descriptionEdit()->text(), c.description);
    }
    // After all five refusals neither the file nor the table holds a row.
    EXPECT_EQ(rowsInFile(), 0u);
    EXPECT_EQ(table.GetNextShortcut(), nullptr);
}

TEST_F(ShortcutPagesTest, AnEmptyAbbreviationIsMadeFromTheText)
{
    // The derived name is a prefix of the text that grows until it is free: the first "hello
    // world" gets "hel", the second gets "hell", and "hi", shorter than three characters, is taken
    // whole.
    add("", "hello world");
    add("", "hello world");
    add("", "hi");
    EXPECT_TRUE(MessageBox::takeShownTexts().isEmpty());
    ASSERT_NE(table.FindShortcut("hel"), nullptr);
    ASSERT_NE(table.FindShortcut("hell"), nullptr);
    ASSERT_NE(table.FindShortcut("hi"), nullptr);
    // Made under the case rule: "Hello" finds "hel" taken as well.
    add("", "Hello there");
    EXPECT_NE(table.FindShortcut("hello"), nullptr);
}

TEST_F(ShortcutPagesTest, ADerivedAbbreviationNeverHoldsWhiteSpace)
{
    // The promotion's rule: the first word and an underscore.
    struct Case
    {
        QString text;
        std::string expected;
    };
    // "a bcd again" would get "a_" as well, which is taken, so a number follows: "a_2".
    const Case cases[] = {{"a bcd", "a_"}, {"ab cd", "ab_"}, {"a bcd again", "a_2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        add("", c.text);
        EXPECT_TRUE(MessageBox::takeShownTexts().isEmpty());
        const ShortcutItem* stored = table.FindShortcut(c.expected);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->text, c.text.toStdString());
    }
    // The plain three-character prefix "a b", which holds a space, is never stored.
    EXPECT_EQ(table.FindShortcut("a b"), nullptr);
    EXPECT_EQ(rowsInFile(), 3u);
}

TEST_F(ShortcutPagesTest, AnExistingAbbreviationIsReplacedOnlyWhenTheUserSaysYes)
{
    addDirect("abc", "old");
    // Reads the text column straight from the file for the exact key "abc", so a duplicate row
    // would show up as a second entry.
    const auto fileRows = [&] {
        std::vector<std::string> texts;
        auto db = base::Database::open(main.preferences().database);
        EXPECT_TRUE(db->query("select s_text from Shortcuts where s_shortcut=?",
                              {std::string("abc")},
                              [&](const base::SqlRow& row) { texts.push_back(row.text(0)); }));
        return texts;
    };

    // No: the old shortcut stays, nothing is written, the fields keep what was typed.
    MessageBox::queueAnswer(MessageBox::Answer::No);
    // Under the default case rule "ABC" meets the stored "abc", and the question names the stored
    // form.
    add("ABC", "new", "typed");
    EXPECT_EQ(MessageBox::takeShownTexts(), QStringList{"The shortcut abc exists. Replace it?"});
    EXPECT_EQ(table.FindShortcut("abc")->text, "old");
    EXPECT_EQ(fileRows(), std::vector<std::string>{"old"});
    EXPECT_EQ(newPage().textEdit()->toPlainText(), "new");

    // Yes: one row, the new one, also after a reload.
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    // The fields still hold "ABC", "new" and "typed", so clicking again retries the same add.
    newPage().addButton()->click();
    EXPECT_EQ(MessageBox::takeShownTexts(), QStringList{"The shortcut abc exists. Replace it?"});
    EXPECT_EQ(table.FindShortcut("abc")->text, "new");
    EXPECT_EQ(fileRows(), std::vector<std::string>{"new"});
    EXPECT_TRUE(newPage().textEdit()->toPlainText().isEmpty());
    // The reload rereads the file, which shows that the new description was written along with the
    // new text.
    table.ReloadShortcuts();
    EXPECT_EQ(table.FindShortcut("abc")->description, "typed");

    // A replacement too long for its column is refused before anything is asked.
    add("abc", QString(256, 't'));
    EXPECT_EQ(MessageBox::takeShownTexts(), QStringList{"The text holds at most 255 characters."});
    EXPECT_EQ(fileRows(), std::vector<std::string>{"new"});
}

TEST_F(ShortcutPagesTest, AStrayPlaceholderIsSavedOnlyWhenTheUserSaysYes)
{
    // The help label is found by its object name and must mention every placeholder form.
    const auto* help = newPage().findChild<QLabel*>(QStringLiteral("placeholderHelp"));
    ASSERT_NE(help, nullptr);
    for (const char* shown : {"#{cursor}", "#{clipboard}", "#{date}", "#{time}", "#{date:", "#{{"})
        EXPECT_TRUE(help->text().contains(QString::fromUtf8(shown))) << shown;

    // Known placeholders and an escaped opening ask nothing.
    const QString good = QStringLiteral("<p>#{cursor}</p> #{date:yy} #{{x}");
    add("sel", good);
    EXPECT_TRUE(MessageBox::takeShownTexts().isEmpty());
    EXPECT_EQ(table.FindShortcut("sel")->text, good.toStdString());

    // Each stray form is named once, in the order it first appears; #{cursor} is named because it
    // occurs twice, while a single one passed above.
    const QString stray = QStringLiteral("a #{curser} #{x} #{x} #{cursor}#{cursor}");
    const QStringList asked{QStringLiteral(
        "Pasted as typed, not as a placeholder: #{curser}, #{x}, #{cursor}\nSave anyway?")};
    MessageBox::queueAnswer(MessageBox::Answer::No);
    add("bad", stray);
    EXPECT_EQ(MessageBox::takeShownTexts(), asked);
    EXPECT_EQ(table.FindShortcut("bad"), nullptr);
    EXPECT_EQ(newPage().textEdit()->toPlainText(), stray);

    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    newPage().addButton()->click();
    EXPECT_EQ(MessageBox::takeShownTexts(), asked);
    ASSERT_NE(table.FindShortcut("bad"), nullptr);
    EXPECT_EQ(table.FindShortcut("bad")->text, stray.toStdString());

    // The list shows the texts as stored.
    listPage().onSetActive();
    EXPECT_EQ(listed(), (std::vector<std::vector<std::string>>{{"bad", "", stray.toStdString()},
                                                               {"sel", "", good.toStdString()}}));
}

TEST_F(ShortcutPagesTest, TheCaseRuleBothWays)
{
    // With the default rule the shortcut is stored in lower case and is found in any case.
    add("ABC", "lower");
    listPage().onSetActive();
    EXPECT_EQ(listed(), (std::vector<std::vector<std::string>>{{"abc", "", "lower"}}));
    EXPECT_NE(table.FindShortcut("Abc"), nullptr);
    EXPECT_NE(table.FindShortcut("ABC"), nullptr);

    // With the rule on, XYZ and xyz are separate entries, and lookups are exact, so the stored
    // "abc" no longer answers "ABC".
    main.preferences().ShortcutsCaseSensative = 1;
    add("XYZ", "upper");
    add("xyz", "lower too");
    EXPECT_EQ(table.FindShortcut("XYZ")->text, "upper");
    EXPECT_EQ(table.FindShortcut("xyz")->text, "lower too");
    EXPECT_EQ(table.FindShortcut("Xyz"), nullptr);
    EXPECT_EQ(table.FindShortcut("ABC"), nullptr);

    // What was stored in capitals while the rule was on is out of reach once it is off,
    // also after a reload: stored rows are not rewritten.
    main.preferences().ShortcutsCaseSensative = 0;
    // With the rule off, "XYZ" is lowered to "xyz" before the lookup, so it finds "lower too".
    EXPECT_EQ(table.FindShortcut("XYZ")->text, "lower too");
    table.ReloadShortcuts();
    EXPECT_EQ(table.FindShortcut("XYZ")->text, "lower too");
    // Lower case beyond ASCII.
    add("ÉTÉ", "summer");
    EXPECT_NE(table.FindShortcut("été"), nullptr);
}

TEST_F(ShortcutPagesTest, AColumnClickSortsAndNumbersTheRowsAnew)
{
    // The byte order itself is tested with the other list pages (tests/widgets); listed()
    // checks that every row's data is its new place.
    addDirect("b", "zeta");
    addDirect("a", "Zeta");
    addDirect("c", "alpha");
    listPage().onSetActive();
    // Emitting the header's signal stands for a user's click. In byte order 'Z' (0x5A) comes
    // before 'a' (0x61), which gives Zeta, alpha, zeta.
    listPage().list()->header()->sectionClicked(2);
    auto texts = [&] {
        std::vector<std::string> column;
        for (const auto& row : listed())
            column.push_back(row[2]);
        return column;
    };
    EXPECT_EQ(texts(), (std::vector<std::string>{"Zeta", "alpha", "zeta"}));
    // A second click on the same column keeps the same ascending order.
    listPage().OnColumnClick(2);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Zeta", "alpha", "zeta"}));
    listPage().OnColumnClick(0);
    EXPECT_EQ(listed()[0][0], "a");
    EXPECT_EQ(listed()[2][0], "c");
}

TEST_F(ShortcutPagesTest, RemoveTakesTheSelectedRowAndItsRows)
{
    addDirect("abc", "Alpha");
    addDirect("abcdefghijkl", "twelve");
    listPage().onSetActive();
    // Without a selected row, Remove changes nothing.
    listPage().removeButton()->click(); // nothing selected
    EXPECT_EQ(listed().size(), 2u);

    // Sorting by shortcut puts "abcdefghijkl", a shortcut at the 12-character limit, in row 1
    // before it is selected and removed.
    listPage().OnColumnClick(0);
    select(1);
    ASSERT_EQ(testsupport::currentText(listPage().list(), 0), "abcdefghijkl");
    listPage().removeButton()->click();
    EXPECT_EQ(listed(), (std::vector<std::vector<std::string>>{{"abc", "", "Alpha"}}));
    EXPECT_EQ(rowsInFile(), 1u);
    EXPECT_EQ(table.FindShortcut("abcdefghijkl"), nullptr);
}

TEST_F(ShortcutPagesTest, RemoveAllEmptiesTheTableAndNumberingGoesOn)
{
    addDirect("abc", "Alpha");
    addDirect("def", "Delta");
    listPage().onSetActive();
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    // Remove all asks first, and the queued Yes lets it go ahead.
    listPage().removeAllButton()->click();
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(rowsInFile(), 0u);
    EXPECT_EQ(table.FindShortcut("abc"), nullptr);
    addDirect("ghi", "Gamma"); // numbering goes on
    // Numbers go on after the removed 0 and 1: "ghi" gets 2, so the next number is 3.
    EXPECT_EQ(table.table()->nextId(), 3);
}

TEST_F(ShortcutPagesTest, InsertPutsExactlyTheTextOnTheClipboardAndClosesTheSheet)
{
    addDirect("ml", "line one\nline two é");
    addDirect("zz", "other");
    bool clickedWithoutSelection = false;
    bool stillOpen = false;
    // A zero-delay timer runs inside the sheet's own event loop once run() has started; the 5000
    // ms timer only ends a hang with 99.
    QTimer::singleShot(0, sheet.get(), [&] {
        listPage().insertButton()->click(); // no row selected: nothing happens
        clickedWithoutSelection = true;
        stillOpen = sheet->isVisible();
        listPage().OnColumnClick(0);
        select(0);
        listPage().insertButton()->click();
    });
    QTimer::singleShot(5000, sheet.get(), [&] { sheet->done(99); });
    QElapsedTimer elapsed;
    elapsed.start();
    const int result = sheet->run(widgets::kListPage);
    // Result 0 within 4000 ms shows that Insert itself closed the sheet, after exactly one plain
    // write of the text, "é" and line break included.
    EXPECT_EQ(result, 0);
    EXPECT_LT(elapsed.elapsed(), 4000);
    EXPECT_TRUE(clickedWithoutSelection);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(clipboard.writes.size(), 1u);
    EXPECT_EQ(clipboard.text(), "line one\nline two é");
    EXPECT_EQ(clipboard.writes[0].content, platform::Clipboard::Content::Plain);
}

// The list page's focus is tested with the other list pages (tests/widgets).
TEST_F(ShortcutPagesTest, TheNewShortcutPageStartsWithTheFocusInTheShortcutField)
{
    // A separate sheet is opened on the add page, and its focus is read from within its event loop
    // before Close.
    CShortcutsPropSheet opened(table, nullptr, quitRequested(), restoreForeground());
    QWidget* focused = nullptr;
    QTimer::singleShot(0, &opened, [&] {
        focused = opened.focusWidget();
        opened.closeButton()->click();
    });
    opened.run(widgets::kAddPage);
    EXPECT_EQ(focused, opened.newShortcutPage()->shortcutEdit());
}

TEST_F(ShortcutPagesTest, TheSheetOpensOnTheAskedPageAndListsWhatTheFirstPageAdded)
{
    QTimer::singleShot(0, sheet.get(), [&] {
        EXPECT_EQ(sheet->currentPage(), 0);
        add("abc", "Alpha");
        sheet->setCurrentPage(1);
        // The list shows the new row without onSetActive, so changing the page refreshes it.
        EXPECT_EQ(listed(), (std::vector<std::vector<std::string>>{{"abc", "", "Alpha"}}));
        sheet->closeButton()->click();
    });
    sheet->run(widgets::kAddPage);
    EXPECT_EQ(sheet->windowTitle(), "Shortcuts");
}

TEST_F(ShortcutPagesTest, AnOpenSheetClosesItselfWhenTheProgramIsAskedToQuit)
{
    // The Quit() at 100 ms must end run() with 0, well before the 5000 ms timer.
    QTimer::singleShot(100, sheet.get(), [&] { main.Quit(); });
    QTimer::singleShot(5000, sheet.get(), [&] { sheet->done(99); });
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(sheet->run(widgets::kListPage), 0);
    EXPECT_LT(elapsed.elapsed(), 2500);
}

TEST_F(ShortcutPagesTest, CancellingTheListGivesTheForegroundBackToTheHotKeysWindow)
{
    testsupport::FakeForegroundWindow foreground;
    main.setForegroundWindow(&foreground);
    foreground.current = 0x4200001;
    main.rememberForeground();  // as the hot-key opener does
    foreground.current = 0x777; // the sheet took the foreground

    sheet->setCurrentPage(widgets::kListPage);
    // Reject must activate the remembered window exactly once.
    static_cast<QDialog*>(sheet.get())->reject(); // Escape or the close box
    EXPECT_EQ(foreground.activated, std::vector<platform::ForegroundWindow::WindowId>{0x4200001});

    // "Close" leaves the foreground where it is.
    foreground.activated.clear();
    auto again = openSheet();
    again->setCurrentPage(widgets::kListPage);
    again->closeButton()->click();
    EXPECT_TRUE(foreground.activated.empty());
    // The fake foreground window is a local, so CMain's pointer to it is cleared before the test
    // ends.
    main.setForegroundWindow(nullptr);
}

TEST_F(ShortcutPagesTest, ReloadReadsTheNewDataFile)
{
    addDirect("abc", "Alpha");
    const std::string other = dir.file("other.dbf");
    ASSERT_TRUE(base::createDatabase(other).isOk());
    main.preferences().database = other;
    // Reloading with the preferences pointing at another file drops the old rows and restarts the
    // numbering, so "def" gets 0 and the next number is 1.
    table.ReloadShortcuts();
    EXPECT_EQ(table.FindShortcut("abc"), nullptr);
    addDirect("def", "Delta");
    EXPECT_EQ(table.table()->nextId(), 1);
}

} // namespace
