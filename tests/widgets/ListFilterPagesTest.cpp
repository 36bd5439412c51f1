// SPDX-License-Identifier: MIT
// Type-to-filter on every list page, over the same table as the other shared behaviours.
#include "tests/widgets/ListPagesFixture.h"

namespace {

using namespace listpages;
// Runs once per list page. picksLast says whether that page makes the last or the first match
// current. The mixed-case "lPh" shows matching ignores case: the model keeps all 4 records while
// the view gets only alpha and alphaville.
TEST_P(ListPagesTest, TypingFiltersByAnyVisibleColumnCaseInsensitivelyAndSelectsTheMatch)
{
    addFilterRows();
    ASSERT_TRUE(driver->page().filterField()->text().isEmpty());
    QTest::keyClicks(list(), "lPh");
    EXPECT_EQ(driver->page().filterField()->text(), "lPh");
    const std::vector<std::string> matches = visibleKeys();
    EXPECT_EQ(sortedLower(matches), (std::vector<std::string>{"alpha", "alphaville"}));
    EXPECT_EQ(currentKey(), GetParam().picksLast ? matches.back() : matches.front());
    EXPECT_TRUE(currentIsSelected());
    EXPECT_EQ(model().recordCount(), 4) << "the list keeps the rows it filters out";
    EXPECT_EQ(testsupport::rowCount(list()), 2) << "the view is given the matches only";

    // The last visible column's whole text, typed, finds its row by that column.
    QTest::keyClick(list(), Qt::Key_Escape);
    // Escape first empties the filter, so the upper-cased text of gamma's last visible column is
    // matched alone and must leave gamma as the only row.
    const std::string other = lastVisibleColumnOf("gamma");
    QTest::keyClicks(list(), QString::fromStdString(other).toUpper());
    EXPECT_EQ(visibleKeys(), std::vector<std::string>{"gamma"}) << other;

    // A header click sorts the rows, the filtered-out ones staying out.
    clickHeader(0);
    EXPECT_EQ(visibleKeys(), std::vector<std::string>{"gamma"});
}

// Counts calls to the restorer. "betx" matches nothing, Backspace brings back "bet" and beta, the
// first Escape only clears the filter, and the second hides the sheet and calls the restorer once.
TEST_P(ListPagesTest, BackspaceEditsEscapeClearsAndASecondEscapeCloses)
{
    int restored = 0;
    driver->page().setForegroundRestorer([&] { ++restored; });
    addFilterRows();
    QTest::keyClicks(list(), "betx");
    EXPECT_TRUE(visibleKeys().empty());
    EXPECT_FALSE(currentKey()) << "no match, nothing to act on";
    QTest::keyClick(list(), Qt::Key_Backspace);
    EXPECT_EQ(driver->page().filterField()->text(), "bet");
    EXPECT_EQ(visibleKeys(), std::vector<std::string>{"beta"});
    EXPECT_EQ(currentKey(), "beta");

    QTest::keyClick(list(), Qt::Key_Escape);
    EXPECT_TRUE(driver->page().filterField()->text().isEmpty());
    EXPECT_EQ(visibleKeys().size(), 4u);
    EXPECT_TRUE(driver->sheet().isVisible());
    EXPECT_EQ(restored, 0);
    EXPECT_EQ(currentKey(), "beta") << "clearing keeps the row the user is on";

    QTest::keyClick(list(), Qt::Key_Escape);
    EXPECT_FALSE(driver->sheet().isVisible());
    EXPECT_EQ(restored, 1);
    // Showing the list again must start with an empty filter and all 4 rows.
    showList();
    EXPECT_TRUE(driver->page().filterField()->text().isEmpty()) << "each showing starts unfiltered";
    EXPECT_EQ(visibleKeys().size(), 4u);
}

// beta is current before "zzz" is typed, so Enter and remove would reach a hidden row if they used
// it; the stored count must stay at 4. With "gam", gamma becomes current and is removed, and the
// filter text survives the refill.
TEST_P(ListPagesTest, EnterAndRemoveActOnTheMatchNeverOnAHiddenRow)
{
    addFilterRows();
    list()->setCurrentIndex(rowShowing("beta"));
    QTest::keyClicks(list(), "zzz");
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_FALSE(driver->chosen()) << "Enter with no match chose a hidden row";
    EXPECT_TRUE(driver->sheet().isVisible());
    driver->removeButton()->click();
    EXPECT_EQ(driver->stored(), 4u) << "remove took a hidden row";

    QTest::keyClick(list(), Qt::Key_Escape);
    list()->setCurrentIndex(rowShowing("beta"));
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

TEST_P(ListPagesTest, MovingKeysStayAmongTheMatchesAndNeverTypeIntoTheFilter)
{
    addFilterRows();
    QTest::keyClicks(list(), "ALPH");
    const std::vector<std::string> matches = visibleKeys();
    ASSERT_EQ(matches.size(), 2u);
    // Each entry pairs a key, with its modifiers, with the index among the two matches that must
    // be current afterwards. The entries include chords that move words in a line edit and Delete,
    // none of which may touch the filter.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::size_t match;
    } moves[] = {
        {Qt::Key_Home, {}, 0},
        {Qt::Key_End, {}, 1},
        {Qt::Key_PageUp, {}, 0},
        {Qt::Key_PageDown, {}, 1},
        {Qt::Key_Up, {}, 0},
        {Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, 1},
        {Qt::Key_Home, Qt::ControlModifier, 0},
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {Qt::Key_Delete, {}, 0},
    };
    for (const auto& move : moves) {
        QTest::keyClick(list(), move.key, move.modifiers);
        EXPECT_EQ(currentKey(), matches[move.match])
            << "key " << move.key << " modifiers " << move.modifiers.toInt();
        EXPECT_EQ(driver->page().filterField()->text(), "ALPH");
        EXPECT_EQ(visibleKeys(), matches);
    }
    // Delete was only used to move nothing; no record may have gone.
    EXPECT_EQ(driver->stored(), 4u) << "the Delete key removes nothing";
    QTest::keyClick(list(), Qt::Key_End);
    QTest::keyClick(list(), Qt::Key_Return);
    ASSERT_TRUE(driver->chosen());
    EXPECT_EQ(sortedLower({*driver->chosen()}), sortedLower({matches.back()}));
}

} // namespace
