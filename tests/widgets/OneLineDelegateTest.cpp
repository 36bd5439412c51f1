// SPDX-License-Identifier: MIT
// Report list cells on one line: what a cell shows, judged by what it paints next to a cell
// that shows the expected text plainly.
#include "widgets/PageWidgets.h"
#include "widgets/ReportModel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A list's cell painted by the list's delegate, as the list paints it, into an image of its own.
QImage paintedCell(QAbstractItemView* list, const QModelIndex& index, int width)
{
    QImage image(width, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = image.rect();
    option.font = list->font();
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    option.widget = list;
    option.textElideMode = list->textElideMode();
    list->itemDelegate()->paint(&painter, option, index);
    return image;
}

// A report list of one column holding one row; its cell painted by the list's delegate, as
// the list paints it, into an image of its own.
struct OneRow
{
    explicit OneRow(const QString& text, int cellWidth = 240)
        : list(widgets::reportList(&window, {QStringLiteral("Text")}, QStringLiteral("list"))),
          item(new QTreeWidgetItem({text})), width(cellWidth)
    {
        list->addTopLevelItem(item);
    }
    QImage image() const { return paintedCell(list, list->model()->index(0, 0), width); }
    // How wide the cell's text may run: the style's margins off both sides.
    int textWidth() const
    {
        return width - 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    }

    QWidget window;
    QTreeWidget* list;
    QTreeWidgetItem* item;
    int width;
};

struct LineCase
{
    const char* name;
    QString text;
    QString shown;
};

class OneLineDelegateTest : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(OneLineDelegateTest, ACellShowsItsFirstLineAndMarksWhatFollows)
{
    OneRow cell(GetParam().text);
    OneRow expected(GetParam().shown);
    EXPECT_EQ(cell.image(), expected.image());
    OneRow plain(QStringLiteral("something else"));
    EXPECT_NE(cell.image(), plain.image()) << "the comparison tells cells apart";
}

const QString kEllipsis(QChar(0x2026));

INSTANTIATE_TEST_SUITE_P(
    Lines, OneLineDelegateTest,
    ::testing::Values(
        LineCase{"OneLine", QStringLiteral("select 1"), QStringLiteral("select 1")},
        LineCase{"LineFeed", QStringLiteral("select 1\nfrom t"), "select 1" + kEllipsis},
        LineCase{"CarriageReturnLineFeed", QStringLiteral("select 1\r\nfrom t"),
                 "select 1" + kEllipsis},
        LineCase{"LoneCarriageReturn", QStringLiteral("select 1\rfrom t"), "select 1" + kEllipsis},
        LineCase{"LineSeparator", QStringLiteral("select 1") + QChar::LineSeparator + "x",
                 "select 1" + kEllipsis},
        LineCase{"EmptyFirstLine", QStringLiteral("\nselect 1"), kEllipsis}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(OneLineDelegate, ALineTooLongForItsColumnIsCutWithAMark)
{
    const QString line = QString(QStringLiteral("select one two three ")).repeated(300);
    OneRow cell(line);
    const QString cut =
        QFontMetrics(cell.list->font()).elidedText(line, Qt::ElideRight, cell.textWidth());
    ASSERT_TRUE(cut.endsWith(kEllipsis));
    OneRow expected(cut);
    EXPECT_EQ(cell.image(), expected.image());
}

TEST(OneLineDelegate, ACellFollowsItsTextAndItsWidth)
{
    OneRow cell(QStringLiteral("first text"));
    const QImage before = cell.image();
    cell.item->setText(0, QStringLiteral("second text"));
    EXPECT_EQ(cell.image(), OneRow(QStringLiteral("second text")).image());
    EXPECT_NE(cell.image(), before);

    const QString line = QString(QStringLiteral("wide ")).repeated(100);
    cell.item->setText(0, line);
    const QImage wide = cell.image();
    cell.width = 120;
    EXPECT_EQ(cell.image(), OneRow(line, 120).image()) << "a narrower cell cuts the text again";
    EXPECT_NE(cell.image(), wide.copy(0, 0, 120, 24));
}

TEST(OneLineDelegate, OverAFlatModelACellShowsTheRecordItHoldsNowAfterASortOrAFilter)
{
    // The delegate keeps each cell's shaped text by the row's record number, which a sort gives
    // to another record and a filter shows at another row.
    QWidget window;
    widgets::ReportModel model({QStringLiteral("Text")}, &window);
    QTreeView* list = widgets::reportView(&window, &model, QStringLiteral("list"));
    model.setRows({{{QStringLiteral("beta text")}, {}}, {{QStringLiteral("alpha text")}, {}}});
    const auto first = [&] { return paintedCell(list, model.index(0, 0), 240); };
    const QImage beta = OneRow(QStringLiteral("beta text")).image();
    const QImage alpha = OneRow(QStringLiteral("alpha text")).image();
    ASSERT_NE(alpha, beta);
    EXPECT_EQ(first(), beta);
    model.sort(0);
    EXPECT_EQ(first(), alpha) << "record 0 holds another text after the sort";
    model.setFilter(QStringLiteral("beta"));
    EXPECT_EQ(first(), beta) << "the first row shows record 1";
}

TEST(OneLineDelegate, ARowIsOneLineHighWhateverItsText)
{
    OneRow oneLine(QStringLiteral("select 1"));
    OneRow threeLines(QStringLiteral("select 1\nfrom t\nwhere x"));
    QStyleOptionViewItem option;
    option.initFrom(oneLine.list);
    const auto height = [&option](const OneRow& row) {
        return row.list->itemDelegate()->sizeHint(option, row.list->model()->index(0, 0)).height();
    };
    EXPECT_GT(height(oneLine), 0);
    EXPECT_EQ(height(threeLines), height(oneLine));
}

} // namespace
