// SPDX-License-Identifier: MIT
// The flat model behind every report list: what its filter shows, how the view's current row
// and selection follow their records, what its rows carry.
#include "widgets/ReportModel.h"
#include "widgets/RowIdData.h"

#include <QItemSelectionModel>
#include <QTreeView>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using widgets::ReportModel;

std::vector<ReportModel::Row> keyed(const std::vector<std::pair<QString, QString>>& rows)
{
    // Each row gets key and about as its two cells and an empty id.
    std::vector<ReportModel::Row> made;
    for (const auto& [key, about] : rows)
        made.push_back({{key, about}, {}});
    return made;
}

std::vector<std::string> shownKeys(const ReportModel& model)
{
    std::vector<std::string> keys;
    // Reads column 0 of the rows the filter leaves, in shown order.
    for (int row = 0; row < model.rowCount(); ++row)
        keys.push_back(model.index(row, 0).data().toString().toStdString());
    return keys;
}

TEST(ReportModelTest, TheFilterShowsTheMatchingRecordsInOrderHoweverItsTextChanged)
{
    ReportModel model({"Key", "About"}, nullptr);
    model.setRows(keyed({{"Alpha", "first"},
                         {"beta", "second"},
                         {"ALPHAVILLE", "third"},
                         {"gamma", "Émile"},
                         {"ab", "cd"}}));
    // Each step checks matching within a single cell, in either column, ignoring case. "A" hits
    // all five records, "IRD" hits "third", "s" hits "first" and "second", and "bc" matches
    // nothing because "ab" and "cd" are separate cells.
    const std::vector<std::string> all{"Alpha", "beta", "ALPHAVILLE", "gamma", "ab"};
    // Typed one after the other on the same model, so that narrowing (a longer text), widening
    // (a shorter one) and a text of its own each start from what the step before left.
    const struct
    {
        const char* filter;
        std::vector<std::string> shown;
    } steps[] = {
        {"", all},
        {"A", {"Alpha", "beta", "ALPHAVILLE", "gamma", "ab"}},
        {"aL", {"Alpha", "ALPHAVILLE"}},
        {"alphav", {"ALPHAVILLE"}},
        {"alphavx", {}},
        {"al", {"Alpha", "ALPHAVILLE"}},
        {"IRD", {"ALPHAVILLE"}},
        {"émi", {"gamma"}},
        {"ÉMILE", {"gamma"}},
        {"bc", {}},
        {"", all},
        {"second", {"beta"}},
        {"s", {"Alpha", "beta"}},
    };
    for (const auto& step : steps) {
        model.setFilter(QString::fromUtf8(step.filter));
        EXPECT_EQ(shownKeys(model), step.shown) << "filter \"" << step.filter << "\"";
        // Filtering changes only rowCount, never recordCount.
        EXPECT_EQ(model.recordCount(), 5) << "filtered records are kept";
    }
}

TEST(ReportModelTest, TheFilterIgnoresCaseBeyondAsciiAndTakesAnyCharacter)
{
    ReportModel model({"Key", "About"}, nullptr);
    model.setRows(keyed({{"greeting", "Grüße aus Köln"},
                         {"omega", "Ωmega"},
                         {"party", "it's 🎉 time"},
                         {"wise", "σοφός"}}));
    const struct
    {
        const char* filter;
        std::vector<std::string> shown;
    } cases[] = {
        {"GRÜẞE", {"greeting"}},  {"grüße", {"greeting"}}, {"GRÜSSE", {"greeting"}},
        {"grüsse", {"greeting"}}, {"KÖLN", {"greeting"}},  {"ω", {"omega"}},
        {"ΩMEGA", {"omega"}},     {"IT'S", {"party"}},     {"🎉", {"party"}},
        {"'s 🎉 T", {"party"}},    {"ΣΟΦΌΣ", {"wise"}},
    };
    for (const auto& one : cases) {
        // The filter is cleared before each case, so every case starts from all four rows and not
        // from the previous case's result.
        model.setFilter({});
        model.setFilter(QString::fromUtf8(one.filter));
        EXPECT_EQ(shownKeys(model), one.shown) << "filter \"" << one.filter << "\"";
    }
}

TEST(ReportModelTest, TheCurrentRowAndTheSelectionFollowTheirRecordAndDropOutWithIt)
{
    ReportModel model({"Key", "About"}, nullptr);
    model.setRows(keyed({{"delta", ""}, {"beta", ""}, {"alpha", ""}, {"gamma", ""}}));
    QTreeView view;
    view.setModel(&model);
    // With single selection by rows, setCurrentIndex also selects beta's row, which selected()
    // then reports.
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setCurrentIndex(model.index(1, 0));
    const auto current = [&] { return view.currentIndex().data().toString().toStdString(); };
    const auto selected = [&] {
        std::vector<std::string> keys;
        for (const QModelIndex& row : view.selectionModel()->selectedRows())
            keys.push_back(row.data().toString().toStdString());
        return keys;
    };
    ASSERT_EQ(current(), "beta");

    model.sort(0);
    EXPECT_EQ(shownKeys(model), (std::vector<std::string>{"alpha", "beta", "delta", "gamma"}));
    EXPECT_EQ(current(), "beta");
    // Sorted, beta sits at row 1. After filtering on "ta", beta and delta remain, so beta moves to
    // row 0.
    EXPECT_EQ(view.currentIndex().row(), 1);
    EXPECT_EQ(selected(), std::vector<std::string>{"beta"});

    model.setFilter("ta");
    EXPECT_EQ(shownKeys(model), (std::vector<std::string>{"beta", "delta"}));
    EXPECT_EQ(current(), "beta");
    EXPECT_EQ(view.currentIndex().row(), 0);
    view.setCurrentIndex(model.index(1, 0));
    model.setFilter("t");
    // "t" still matches beta and delta, so delta keeps row 1 as current.
    EXPECT_EQ(current(), "delta") << "a row still shown stays current";
    EXPECT_EQ(view.currentIndex().row(), 1);

    model.setFilter("gam");
    EXPECT_FALSE(view.currentIndex().isValid()) << "a record filtered out is current no more";
    // "gam" hides delta, which clears both the current row and the selection.
    EXPECT_TRUE(selected().empty());
    model.setFilter("");
    EXPECT_FALSE(view.currentIndex().isValid()) << "nor when it comes back";
    EXPECT_EQ(model.rowCount(), 4);
}

TEST(ReportModelTest, TheIdColumnShowsAndHoldsTheIdOtherColumnsTheRecordsPlace)
{
    ReportModel model({"Name", "ID"}, nullptr);
    model.setIdColumn(1);
    model.setRows(
        {{{"cherry"}, std::int64_t{7}}, {{"apple"}, std::string("abc")}, {{"banana"}, {}}});
    const std::vector<base::RowId> ids{std::int64_t{7}, std::string("abc"), std::monostate{}};
    const QStringList texts{"7", "abc", ""};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(model.index(row, 1).data().toString(), texts[row]);
        EXPECT_EQ(widgets::rowIdFrom(model.index(row, 1).data(Qt::UserRole)),
                  ids[static_cast<std::size_t>(row)]);
        // UserRole holds the id in the id column and the record's place in every other column.
        EXPECT_EQ(model.index(row, 0).data(Qt::UserRole).toInt(), row);
    }

    // A sort numbers the places anew; the ids stay with their records.
    model.sort(0);
    EXPECT_EQ(shownKeys(model), (std::vector<std::string>{"apple", "banana", "cherry"}));
    EXPECT_EQ(model.index(0, 1).data().toString(), "abc");
    // After the sort, cherry is at row 2 and still carries id 7.
    EXPECT_EQ(widgets::rowIdFrom(model.index(2, 1).data(Qt::UserRole)),
              base::RowId(std::int64_t{7}));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(model.index(row, 0).data(Qt::UserRole).toInt(), row);
    // Filtered, a row still tells its place in the whole list.
    model.setFilter("cherry");
    ASSERT_EQ(model.rowCount(), 1);
    // The only shown row is record 2, cherry, counted in the whole sorted list.
    EXPECT_EQ(model.index(0, 0).data(Qt::UserRole).toInt(), 2);
}

TEST(ReportModelTest, SortingIsByBytesAndStableAndTakesAKeyOfItsOwn)
{
    ReportModel model({"Key", "Group"}, nullptr);
    model.setRows(keyed({{"é", "2"}, {"9", "1"}, {"zeta", "2"}, {"10", "1"}, {"Zeta", "2"}}));
    model.sort(0);
    // Ordered by bytes: "Zeta" (0x5A) comes before "zeta" (0x7A), and é's bytes sort last.
    EXPECT_EQ(shownKeys(model), (std::vector<std::string>{"10", "9", "Zeta", "zeta", "é"}));
    model.sort(1);
    // Keys 10 and 9 are in group "1", the other three in group "2", so a stable sort keeps the
    // earlier order.
    EXPECT_EQ(shownKeys(model), (std::vector<std::string>{"10", "9", "Zeta", "zeta", "é"}))
        << "equal groups keep their order";
    // A key of its own: the key's length, as a byte.
    std::vector<std::string> lengths;
    lengths.reserve(5); // the views given to the sort stay valid
    // Each returned view points into lengths. The lengths are 9→1, 10→2, é→2 bytes and
    // Zeta/zeta→4, so a stable sort gives 9, 10, é, Zeta, zeta.
    model.sort(0, [&lengths](const ReportModel::Row& row, int) -> std::optional<std::string_view> {
        return lengths.emplace_back(1, static_cast<char>(row.cells[0].toUtf8().size()));
    });
    EXPECT_EQ(shownKeys(model), (std::vector<std::string>{"9", "10", "é", "Zeta", "zeta"}));
}

TEST(ReportModelTest, ToolTipsAndSearchTextsComeFromThePagesFunctions)
{
    ReportModel model({"Preview", "ID"}, nullptr);
    model.setIdColumn(1);
    const std::vector<QString> whole{"short", "first line\nsecond line with the word"};
    const auto wholeOf = [&whole](const ReportModel::Row& row) {
        return whole[static_cast<std::size_t>(std::get<std::int64_t>(row.id))];
    };
    // The filter searches wholeOf's text instead of the cells. Row 1's preview lacks "word", yet
    // "WORD" finds the row.
    model.setSearchText(wholeOf);
    model.setToolTip([&](const ReportModel::Row& row, int column) {
        return column == 0 ? wholeOf(row) : QString();
    });
    model.setRows({{{"short"}, std::int64_t{0}}, {{"first line…"}, std::int64_t{1}}});
    EXPECT_EQ(model.index(1, 0).data(Qt::ToolTipRole).toString(), whole[1]);
    // For column 1 the function returns an empty QString, and the model then returns no tooltip
    // data at all.
    EXPECT_FALSE(model.index(1, 1).data(Qt::ToolTipRole).isValid()) << "no tip, no empty tip";
    model.setFilter("WORD");
    EXPECT_EQ(shownKeys(model), std::vector<std::string>{"first line…"})
        << "the search text, not the preview, is searched";
}

} // namespace
