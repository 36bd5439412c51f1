// SPDX-License-Identifier: MIT
// What every list page does alike, as the user works it: one table over the four pages. What a
// page does of its own is tested beside it.
#include "tests/widgets/ListPagesFixture.h"

namespace {

using namespace listpages;
TEST_P(ListPagesTest, TheSheetOpensOnTheListWithTheFocusInIt)
{
    driver->add("only");
    QWidget* focused = nullptr;
    // run() does not return until the sheet closes, so the focus check and the Close click are
    // queued to fire from inside its event loop.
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
    // Adding a record does not refill the list; only making the list page current does.
    EXPECT_EQ(model().recordCount(), 0) << "not filled before it is shown";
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
    // The empty-list case is checked first, so the later Enter is known to act on a row and not
    // merely close the sheet.
    EXPECT_FALSE(driver->chosen());
    EXPECT_TRUE(driver->sheet().isVisible());

    driver->add("first");
    driver->add("second");
    driver->sheet().setCurrentPage(widgets::kAddPage);
    driver->sheet().setCurrentPage(widgets::kListPage);
    // Current, as the list makes a row when it gets the focus, but not selected.
    list()->clearSelection();
    // NoUpdate makes row 0 current without selecting it. The Enter below must choose it even
    // though nothing is selected.
    list()->selectionModel()->setCurrentIndex(list()->model()->index(0, 0),
                                              QItemSelectionModel::NoUpdate);
    ASSERT_FALSE(list()->selectionModel()->hasSelection());
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(driver->chosen(), std::optional<std::string>("first"));
    // Choosing a row ends the sheet with result 0 by itself, without going through Close, as the
    // click count of 0 confirms.
    EXPECT_FALSE(driver->sheet().isVisible());
    EXPECT_EQ(driver->sheet().result(), 0);
    EXPECT_EQ(*closeClicks, 0);
}

TEST_P(ListPagesTest, ADoubleClickChoosesTheRowUnderThePointerAndNothingBesideTheRows)
{
    driver->add("first");
    driver->add("second");
    showList();
    list()->setCurrentIndex(rowShowing("first"));
    // Double-clicks 5 pixels above the bottom of the viewport, below the two rows, while "first"
    // is current.
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {},
                       QPoint(10, list()->viewport()->height() - 5));
    EXPECT_FALSE(driver->chosen()) << "a double-click below the rows chose the selected row";
    EXPECT_TRUE(driver->sheet().isVisible());

    const QRect rect = list()->visualRect(rowShowing("second"));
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
    // Grows the sheet by 300 × 100 pixels. processEvents lets the resize reach the list before the
    // shares are checked again.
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
    list()->setCurrentIndex(rowShowing("zeta"));
    // Byte order compares UTF-8 bytes: '1' (0x31) comes before '9' (0x39), 'z' (0x7A) before é's
    // first byte (0xC3).
    const std::vector<std::string> sorted{"10", "9", "alpha", "zeta", "é"};
    clickHeader(0);
    EXPECT_EQ(keys(), sorted);
    EXPECT_EQ(currentKey(), "zeta") << "the current row moves with its row";
    clickHeader(0);
    EXPECT_EQ(keys(), sorted) << "every click sorts ascending";

    // The last visible column sorts the same way, by its own texts.
    const int last = lastVisibleColumn();
    // A different column gives a different order. The distinct-texts check below shows that the
    // sort was really exercised on five values.
    clickHeader(last);
    const std::vector<std::string> texts = testsupport::columnTexts(list(), last);
    EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end()));
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()).size(), 5u)
        << "the column tells the rows apart";

    list()->setCurrentIndex(rowShowing("9"));
    // Remove acts on the current row, "9", and asks nothing, as the empty box texts show.
    driver->removeButton()->click();
    EXPECT_EQ(driver->stored(), 4u);
    std::vector<std::string> left = keys();
    // Sorted here because the rows are now ordered by the last column.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"10", "alpha", "zeta", "é"}));
    EXPECT_TRUE(MessageBox::takeShownTexts().isEmpty());
}

TEST_P(ListPagesTest, RemoveWithoutASelectedRowRemovesNothing)
{
    driver->add("one");
    driver->add("two");
    showList();
    // Clears the selection so no row is selected; Remove must then leave both store and list
    // alone.
    list()->clearSelection();
    driver->removeButton()->click();
    EXPECT_EQ(driver->stored(), 2u);
    EXPECT_EQ(testsupport::rowCount(list()), 2);
}

TEST_P(ListPagesTest, RemoveAllAsksFirst)
{
    driver->add("one");
    driver->add("two");
    showList();
    // The queued No answers only the question; the following Yes then empties both store and list.
    MessageBox::queueAnswer(MessageBox::Answer::No);
    driver->removeAllButton()->click();
    EXPECT_EQ(MessageBox::takeShownTexts(), QStringList{GetParam().removeAllQuestion});
    EXPECT_EQ(driver->stored(), 2u);
    EXPECT_EQ(testsupport::rowCount(list()), 2);

    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    driver->removeAllButton()->click();
    EXPECT_EQ(MessageBox::takeShownTexts(), QStringList{GetParam().removeAllQuestion});
    EXPECT_EQ(driver->stored(), 0u);
    EXPECT_EQ(testsupport::rowCount(list()), 0);
}

TEST_P(ListPagesTest, AStoreThatFailsIsReportedAndTheListKeepsItsRows)
{
    if (!driver->storeCanFail())
        GTEST_SKIP() << "this page's records live in memory";
    driver->add("one");
    driver->add("two");
    showList();
    // With the data file gone, Remove and Remove all both fail. Three boxes are expected: the
    // Remove report, the question, and the Remove-all report, each report naming the file.
    fs::remove(driver->file());
    list()->setCurrentIndex(rowShowing("one"));
    driver->removeButton()->click();
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    driver->removeAllButton()->click();
    const QStringList shown = MessageBox::takeShownTexts();
    ASSERT_EQ(shown.size(), 3) << shown.join(" | ").toStdString();
    EXPECT_EQ(shown[1], GetParam().removeAllQuestion);
    for (const QString& report : {shown[0], shown[2]})
        EXPECT_TRUE(report.contains("qxdat.dbf")) << report.toStdString();
    // After the failures the list still holds both records.
    EXPECT_EQ(keys(), (std::vector<std::string>{"one", "two"}));
}

TEST_P(ListPagesTest, CancellingGivesTheForegroundBackClosingDoesNot)
{
    int restored = 0;
    // Close hides the sheet without calling the restorer. Escape cancels, hides the sheet and
    // calls the restorer exactly once.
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

// One instantiation per page. Each case's name becomes the test suffix, and its question and
// column shares are what the tests above compare against.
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
