// SPDX-License-Identifier: MIT
#include "clipboard/ui/CClipboardManagerPage.h"
#include "clipboard/ui/CClipboardPropSheet.h"
#include "clipboard/ui/CNewClipboardPage.h"
#include "tests/clipboard/ClipboardUiFixture.h"
#include "tests/clipboard/FakeDesktop.h"
#include "tests/support/ReportRows.h"
#include "widgets/SheetKind.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <filesystem>
#include <memory>

namespace {

using clipboard::ui::CClipboardManagerPage;
using clipboard::ui::CClipboardPropSheet;
using platform::MessageBox;

// Extends the UI fixture with a property sheet over the fixture's clipboard history. It adds
// helpers that reach the manager page's list and read or select its rows by what column 0 shows.
class ClipboardPagesTest : public testsupport::ClipboardUiFixture
{
protected:
    // Assigning to the unique_ptr destroys any sheet already open before the new one is used. A
    // test calls this again to get a list built from the history as it now stands. The lambda
    // gives the sheet main's quitRequested() state whenever the sheet calls it.
    void open(int page = widgets::kListPage)
    {
        sheet = std::make_unique<CClipboardPropSheet>(*clipHistory, nullptr,
                                                      [this] { return main->quitRequested(); });
        sheet->setCurrentPage(page);
    }
    CClipboardManagerPage* manager() const { return sheet->managerPage(); }
    QTreeView* list() const { return manager()->list(); }
    // Row numbers are positions in the list's own model, so after sorting they follow what is
    // shown, not history indexes. Column 1 is the hidden ID column.
    QModelIndex rowAt(int row, int column = 0) const { return list()->model()->index(row, column); }

    // Reads column 0 top to bottom, so the result is the shown order, sorted or filtered.
    std::vector<std::string> rows() const { return testsupport::columnTexts(list(), 0); }
    // Matches the shown text, which is the preview rather than the whole item. Multi-line items
    // must be found by their first line plus the mark, as the Ctrl+C test does.
    void selectRowShowing(const std::string& text)
    {
        const auto found = testsupport::rowsShowing(list(), 0, QString::fromStdString(text));
        // With no match the test records a failure but goes on, leaving the current row unchanged.
        if (found.empty()) {
            ADD_FAILURE() << "no row shows " << text;
            return;
        }
        list()->setCurrentIndex(found.front());
    }

    // Owned by the fixture; each open() replaces it.
    std::unique_ptr<CClipboardPropSheet> sheet;
};

TEST_F(ClipboardPagesTest, SheetHasItsPagesButtonsAndTips)
{
    open();
    EXPECT_EQ(sheet->windowTitle(), "Clipboard");
    // open() defaulted to widgets::kListPage, which the sheet reports as page 1. The add page
    // reports 0 in the last test.
    EXPECT_EQ(sheet->currentPage(), 1);
    EXPECT_EQ(sheet->closeButton()->text(), "Close");
    EXPECT_TRUE(sheet->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(list()->model()->headerData(0, Qt::Horizontal).toString(), "Text");
    EXPECT_EQ(list()->model()->headerData(1, Qt::Horizontal).toString(), "ID");
    // The column exists but is hidden; it carries each row's history index, as the next test
    // reads.
    EXPECT_TRUE(list()->isColumnHidden(1));
    EXPECT_EQ(list()->selectionMode(), QAbstractItemView::SingleSelection);
    const std::vector<std::pair<QPushButton*, QString>> tips{
        {manager()->deleteButton(), "Delete clipboard item"},
        {manager()->removeAllButton(), "Remove all clipboard items"},
        {manager()->insertButton(), "Insert text"},
        {manager()->loadButton(), "Load clipboard"},
        {manager()->saveButton(), "Save clipboard"},
        {sheet->newTextPage()->addButton(), "Add clipboard item"},
    };
    // The tip streamed on failure names the button whose icon is missing.
    for (const auto& [button, tip] : tips) {
        EXPECT_EQ(button->toolTip(), tip);
        EXPECT_FALSE(button->icon().isNull()) << tip.toStdString();
    }
    EXPECT_TRUE(manager()->insertButton()->isDefault());
}

TEST_F(ClipboardPagesTest, EmptyHistoryListsNothingAndIgnoresDeleteAndInsert)
{
    open();
    // With no history there is no current row, so Delete and Insert below have nothing to act on.
    EXPECT_EQ(testsupport::rowCount(list()), 0);
    manager()->deleteButton()->click();
    manager()->insertButton()->click();
    EXPECT_FALSE(sheet->chosenText().has_value());
    EXPECT_EQ(clipHistory->GetCount(), 0);
}

TEST_F(ClipboardPagesTest, ListShowsEveryItemOldestFirstWithItsIndex)
{
    // 3000 characters is far past the cut: the expected row keeps 300 of them and adds the
    // ellipsis.
    const std::string longText(3000, 'x');
    // "FAIL" and the empty string both get rows of their own. Neither ends or drops the list.
    addAll({"alpha", "FAIL", "", longText, "omega", "two\nlines"});
    open();
    ASSERT_EQ(testsupport::rowCount(list()), 6) << "an item \"FAIL\" does not end the list";
    // A row shows its item's first line, at most kPreviewCharacters of it, marked when cut.
    EXPECT_EQ(rows(),
              (std::vector<std::string>{"alpha", "FAIL", "", std::string(300, 'x') + "\u2026",
                                        "omega", "two \u23CE\u2026"}));
    // Column 1 holds the history index, 0 for the oldest, so it matches the insertion order here.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(testsupport::textAt(list(), i, 1), QString::number(i));
    // The whole item shows in the row's tool tip, its lines and spaces kept, never as markup.
    const QString tip = rowAt(5).data(Qt::ToolTipRole).toString();
    // Either an HTML break or a raw newline keeps the two lines apart.
    EXPECT_TRUE(tip.contains("two<br>lines") || tip.contains("two\nlines")) << tip.toStdString();
    // The history now has seven items; reopening gives the new one its row at index 6.
    addAll({"<b>bold</b>"});
    open();
    // The markup arrives escaped, so the tip shows the tags as text instead of bold.
    EXPECT_TRUE(rowAt(6).data(Qt::ToolTipRole).toString().contains("&lt;b&gt;bold&lt;/b&gt;"));

    // Choosing a row pastes all of its item.
    list()->setCurrentIndex(rowAt(3));
    // Row 3 is the 3000-character item. The chosen text must be all of it, not the 300-character
    // preview, and the use is counted on history index 3.
    manager()->insertButton()->click();
    ASSERT_TRUE(sheet->chosenText().has_value());
    EXPECT_EQ(*sheet->chosenText(), longText);
    EXPECT_EQ(clipHistory->GetUseCount(3), 1);
}

TEST_F(ClipboardPagesTest, AfterSortingDeleteRemovesExactlyTheRowShown)
{
    addAll({"pear", "apple", "fig", "banana"});
    open();
    // Emitting the header's signal directly sorts by the text column, ascending.
    list()->header()->sectionClicked(CClipboardManagerPage::TextColumn);
    EXPECT_EQ(rows(), (std::vector<std::string>{"apple", "banana", "fig", "pear"}));
    selectRowShowing("banana");
    // Banana is at sorted position 1 but history index 3. The delete must remove banana, not
    // history item 1 ("apple").
    manager()->deleteButton()->click();
    EXPECT_EQ(history(), (std::vector<std::string>{"pear", "apple", "fig"}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"pear", "apple", "fig"}))
        << "after a delete the list is back in history order";

    // A click on the header sorts too, and choosing a sorted row pastes that row's item.
    QTest::mouseClick(list()->header()->viewport(), Qt::LeftButton, {},
                      QPoint(list()->header()->sectionViewportPosition(0) + 5, 5));
    // The real mouse click lands 5 pixels into the text section's header and sorts the remaining
    // three items again.
    EXPECT_EQ(rows(), (std::vector<std::string>{"apple", "fig", "pear"}));
    selectRowShowing("pear");
    manager()->insertButton()->click();
    EXPECT_EQ(sheet->chosenText(), std::optional<std::string>("pear"));
    // "pear" is sorted row 2 but history index 0, so the use is counted there.
    EXPECT_EQ(clipHistory->GetUseCount(0), 1);
}

// A copy made while the list is open drops the oldest item of a full history, and every item
// moves one place down; each row still acts on the item it shows.
TEST_F(ClipboardPagesTest, ACopyWhileTheListIsOpenLeavesEachRowItsOwnItem)
{
    // A cap of three makes each later Add drop the oldest item.
    main->preferences().MaxClipboardItems = 3;
    addAll({"alpha", "beta", "gamma"});
    open();
    // The filter matches regardless of case: "BET" leaves only beta, and it is current.
    manager()->filter().setText(QStringLiteral("BET"));
    ASSERT_EQ(testsupport::currentText(list(), 0), QStringLiteral("beta"));
    // Alpha is dropped and beta moves from index 1 to 0. The row must still show and act on beta.
    clipHistory->Add("delta");
    EXPECT_TRUE(rowAt(0).data(Qt::ToolTipRole).toString().contains("beta"));
    manager()->insertButton()->click();
    EXPECT_EQ(sheet->chosenText(), std::optional<std::string>("beta"));
    // The use lands on index 0, where beta now is.
    EXPECT_EQ(clipHistory->GetUseCount(0), 1);

    open();
    // History is now beta, gamma, delta. Adding epsilon drops beta and moves gamma from index 1 to
    // 0. The delete must still remove gamma, leaving delta and epsilon.
    selectRowShowing("gamma");
    clipHistory->Add("epsilon");
    manager()->deleteButton()->click();
    EXPECT_EQ(history(), (std::vector<std::string>{"delta", "epsilon"}));

    // A row whose item has gone since acts on nothing.
    open();
    // With delta, epsilon, zeta, eta added in turn, the cap of three drops delta. The selected row
    // then names no item: Insert chooses nothing and Delete removes nothing.
    selectRowShowing("delta");
    clipHistory->Add("zeta");
    clipHistory->Add("eta");
    manager()->insertButton()->click();
    EXPECT_FALSE(sheet->chosenText().has_value());
    manager()->deleteButton()->click();
    EXPECT_EQ(history(), (std::vector<std::string>{"epsilon", "zeta", "eta"}));
}

TEST_F(ClipboardPagesTest, CtrlCCopiesTheSelectedItemWholeNotItsPreview)
{
    testsupport::ScriptedClipboard clipboard;
    // The scripted clipboard stands in for the platform one for this test. The shared_ptr holds no
    // object, but its deleter still runs when the test leaves, clearing the instance even after a
    // failed assertion.
    platform::Clipboard::setInstance(&clipboard);
    const std::shared_ptr<void> unset(nullptr,
                                      [](void*) { platform::Clipboard::setInstance(nullptr); });
    clipboard.content = "before";
    addAll({"first line\nsecond line", "other"});
    open();
    // The row shows the first line followed by the more-lines mark; Ctrl+C must still copy both
    // lines.
    selectRowShowing("first line \u23CE\u2026");
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.content, "first line\nsecond line");

    clipboard.content = "before";
    // A filter that matches nothing leaves no current row, so Ctrl+C writes nothing.
    manager()->filter().setText(QStringLiteral("zzz"));
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.content, "before") << "no match, nothing copied";
    // Copying from the list adds no item to the history.
    EXPECT_EQ(history().size(), 2u);
}

TEST_F(ClipboardPagesTest, DoubleClickAndEnterChooseTheItem)
{
    addAll({"first", "second"});
    open();
    // The window is shown and made active so that the mouse and key events below reach the list.
    sheet->show();
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    const QRect rect = list()->visualRect(rowAt(1));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    // The click at row 1's center selects "second" without choosing it.
    EXPECT_FALSE(sheet->chosenText().has_value()) << "a single click only selects";
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(sheet->chosenText(), std::optional<std::string>("second"));

    open();
    sheet->show();
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    list()->setFocus();
    const QModelIndexList selected = list()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().data().toString(), "second") << "the newest starts selected";
    // Home moves the current row to the oldest item; Return then chooses it.
    QTest::keyClick(list(), Qt::Key_Home);
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(sheet->chosenText(), std::optional<std::string>("first"));
    EXPECT_EQ(clipHistory->GetUseCount(0), 1);
    // Each item was used once: "second" by the double-click, "first" by Return.
    EXPECT_EQ(clipHistory->GetUseCount(1), 1);
}

TEST_F(ClipboardPagesTest, RemoveAllAsksThenEmptiesOnlyTheHistoryInMemory)
{
    addAll({"a", "b"});
    // The data file holds a and b before remove-all, so the test can show that it empties only
    // memory.
    ASSERT_TRUE(clipHistory->Save().isOk());
    open();
    // A queued No answers the confirmation, and both rows stay.
    MessageBox::queueAnswer(MessageBox::Answer::No);
    manager()->removeAllButton()->click();
    EXPECT_EQ(MessageBox::takeShownTexts(),
              QStringList{"Are you sure you want to remove all records from the clipboard?"});
    EXPECT_EQ(testsupport::rowCount(list()), 2);

    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    manager()->removeAllButton()->click();
    EXPECT_EQ(testsupport::rowCount(list()), 0);
    // After Yes the list is empty, but the data file still holds both saved items.
    EXPECT_EQ(savedTexts(), (std::vector<std::string>{"a", "b"}));

    // Load brings the saved items back; remove all and save empties the table.
    manager()->loadButton()->click();
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "b"}));
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    manager()->removeAllButton()->click();
    // Saving right after remove-all writes the empty history, which empties the table.
    manager()->saveButton()->click();
    EXPECT_TRUE(savedTexts().empty());
    // The first question was already taken above, so these two are the questions answered Yes.
    EXPECT_EQ(MessageBox::takeShownTexts().size(), 2) << "nothing but the two questions";
}

TEST_F(ClipboardPagesTest, DataFileErrorsAreReportedAndChangeNothing)
{
    addAll({"kept"});
    open();
    // Removing the data file makes both the save and the load fail.
    std::filesystem::remove(main->preferences().database);
    manager()->saveButton()->click();
    manager()->loadButton()->click();
    const QStringList shown = MessageBox::takeShownTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith("The clipboard could not be saved")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("qxdat.dbf")) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith("The clipboard could not be loaded")) << shown[1].toStdString();
    // A failed load leaves the in-memory history, and so the list, as they were.
    EXPECT_EQ(rows(), std::vector<std::string>{"kept"});
}

TEST_F(ClipboardPagesTest, NewTextPageAddsRefusesEmptyAndLimitsTo256Characters)
{
    // The add page is reported as page 0.
    open(widgets::kAddPage);
    auto* page = sheet->newTextPage();
    EXPECT_EQ(sheet->currentPage(), 0);

    // An empty editor makes Add warn and add nothing.
    page->addButton()->click();
    EXPECT_EQ(MessageBox::takeShownTexts(), QStringList{"You have entered no text"});
    EXPECT_EQ(clipHistory->GetCount(), 0);

    page->editor()->setPlainText("abc");
    page->addButton()->click();
    // A successful Add clears the editor, and the item is appended as the newest.
    EXPECT_TRUE(page->editor()->toPlainText().isEmpty());
    sheet->setCurrentPage(widgets::kListPage);
    EXPECT_EQ(rows().back(), "abc");

    // A typed line break stays in the text; typing past the limit is cut, and said so.
    sheet->setCurrentPage(widgets::kAddPage);
    sheet->show();
    page->editor()->setFocus();
    QTest::keyClicks(page->editor(), "it's");
    QTest::keyClick(page->editor(), Qt::Key_Return);
    QTest::keyClicks(page->editor(), "two");
    EXPECT_EQ(page->editor()->toPlainText(), "it's\ntwo");
    EXPECT_TRUE(page->limitNote()->isHidden());
    // Each emoji is two UTF-16 units in a QString. 300 of them are 600 units, but the cut keeps
    // 256 code points, which is 512 units. The limit counts characters, not units.
    QString wide;
    for (int i = 0; i < 300; ++i)
        wide += QStringLiteral("😀");
    page->editor()->setPlainText(wide);
    EXPECT_EQ(page->editor()->toPlainText().toStdU32String().size(), 256u);
    EXPECT_FALSE(page->limitNote()->isHidden());
    page->addButton()->click();
    EXPECT_EQ(QString::fromStdString(history().back()).toStdU32String().size(), 256u);
    // The note hides once Add empties the editor.
    EXPECT_TRUE(page->limitNote()->isHidden());
}

} // namespace
