// SPDX-License-Identifier: MIT
#include "clipboard/ui/CClipboardManagerPage.h"
#include "clipboard/ui/CClipboardPropSheet.h"
#include "clipboard/ui/CNewClipboardPage.h"
#include "tests/clipboard/ClipboardUiFixture.h"
#include "widgets/SheetKind.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>

namespace {

using clipboard::ui::CClipboardManagerPage;
using clipboard::ui::CClipboardPropSheet;
using platform::MessageBox;

class ClipboardPagesTest : public testsupport::ClipboardUiFixture
{
protected:
    void open(int page = widgets::kListPage)
    {
        sheet = std::make_unique<CClipboardPropSheet>(*clipHistory, nullptr,
                                                      [this] { return main->quitRequested(); });
        sheet->setCurrentPage(page);
    }
    CClipboardManagerPage* manager() const { return sheet->managerPage(); }
    QTreeWidget* list() const { return manager()->list(); }

    std::vector<std::string> rows() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            texts.push_back(list()->topLevelItem(i)->text(0).toStdString());
        return texts;
    }
    void selectRowShowing(const std::string& text)
    {
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            if (list()->topLevelItem(i)->text(0).toStdString() == text) {
                list()->setCurrentItem(list()->topLevelItem(i));
                return;
            }
        }
        ADD_FAILURE() << "no row shows " << text;
    }

    std::unique_ptr<CClipboardPropSheet> sheet;
};

TEST_F(ClipboardPagesTest, SheetHasItsPagesButtonsAndTips)
{
    open();
    EXPECT_EQ(sheet->windowTitle(), "Clipboard");
    EXPECT_EQ(sheet->currentPage(), 1);
    EXPECT_EQ(sheet->closeButton()->text(), "Close");
    EXPECT_TRUE(sheet->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(list()->headerItem()->text(0), "Text");
    EXPECT_EQ(list()->headerItem()->text(1), "ID");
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
    for (const auto& [button, tip] : tips) {
        EXPECT_EQ(button->toolTip(), tip);
        EXPECT_FALSE(button->icon().isNull()) << tip.toStdString();
    }
    EXPECT_TRUE(manager()->insertButton()->isDefault());
}

TEST_F(ClipboardPagesTest, EmptyHistoryListsNothingAndIgnoresDeleteAndInsert)
{
    open();
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    manager()->deleteButton()->click();
    manager()->insertButton()->click();
    EXPECT_FALSE(sheet->chosenText().has_value());
    EXPECT_EQ(clipHistory->GetCount(), 0);
}

TEST_F(ClipboardPagesTest, ListShowsEveryItemOldestFirstWithItsIndex)
{
    const std::string longText(3000, 'x');
    addAll({"alpha", "FAIL", "", longText, "omega", "two\nlines"});
    open();
    ASSERT_EQ(list()->topLevelItemCount(), 6) << "an item \"FAIL\" does not end the list";
    // A row shows its item's first line, at most kPreviewCharacters of it, marked when cut.
    EXPECT_EQ(rows(),
              (std::vector<std::string>{"alpha", "FAIL", "", std::string(300, 'x') + "\u2026",
                                        "omega", "two \u23CE\u2026"}));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(list()->topLevelItem(i)->text(1), QString::number(i));
    // The whole item shows in the row's tool tip, its lines and spaces kept, never as markup.
    const QString tip = list()->topLevelItem(5)->toolTip(0);
    EXPECT_TRUE(tip.contains("two<br>lines") || tip.contains("two\nlines")) << tip.toStdString();
    addAll({"<b>bold</b>"});
    open();
    EXPECT_TRUE(list()->topLevelItem(6)->toolTip(0).contains("&lt;b&gt;bold&lt;/b&gt;"));

    // Choosing a row pastes all of its item.
    list()->setCurrentItem(list()->topLevelItem(3));
    manager()->insertButton()->click();
    ASSERT_TRUE(sheet->chosenText().has_value());
    EXPECT_EQ(*sheet->chosenText(), longText);
    EXPECT_EQ(clipHistory->GetUseCount(3), 1);
}

TEST_F(ClipboardPagesTest, AfterSortingDeleteRemovesExactlyTheRowShown)
{
    addAll({"pear", "apple", "fig", "banana"});
    open();
    list()->header()->sectionClicked(CClipboardManagerPage::TextColumn);
    EXPECT_EQ(rows(), (std::vector<std::string>{"apple", "banana", "fig", "pear"}));
    selectRowShowing("banana");
    manager()->deleteButton()->click();
    EXPECT_EQ(history(), (std::vector<std::string>{"pear", "apple", "fig"}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"pear", "apple", "fig"}))
        << "after a delete the list is back in history order";

    // A click on the header sorts too, and choosing a sorted row pastes that row's item.
    QTest::mouseClick(list()->header()->viewport(), Qt::LeftButton, {},
                      QPoint(list()->header()->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(rows(), (std::vector<std::string>{"apple", "fig", "pear"}));
    selectRowShowing("pear");
    manager()->insertButton()->click();
    EXPECT_EQ(sheet->chosenText(), std::optional<std::string>("pear"));
    EXPECT_EQ(clipHistory->GetUseCount(0), 1);
}

TEST_F(ClipboardPagesTest, DoubleClickAndEnterChooseTheItem)
{
    addAll({"first", "second"});
    open();
    sheet->show();
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    QTreeWidgetItem* row = list()->topLevelItem(1);
    const QRect rect = list()->visualItemRect(row);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_FALSE(sheet->chosenText().has_value()) << "a single click only selects";
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(sheet->chosenText(), std::optional<std::string>("second"));

    open();
    sheet->show();
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    list()->setFocus();
    ASSERT_EQ(list()->selectedItems().size(), 1);
    EXPECT_EQ(list()->selectedItems().front()->text(0), "second") << "the newest starts selected";
    QTest::keyClick(list(), Qt::Key_Home);
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(sheet->chosenText(), std::optional<std::string>("first"));
    EXPECT_EQ(clipHistory->GetUseCount(0), 1);
    EXPECT_EQ(clipHistory->GetUseCount(1), 1);
}

TEST_F(ClipboardPagesTest, RemoveAllAsksThenEmptiesOnlyTheHistoryInMemory)
{
    addAll({"a", "b"});
    ASSERT_TRUE(clipHistory->Save().isOk());
    open();
    MessageBox::queueAnswer(MessageBox::Answer::No);
    manager()->removeAllButton()->click();
    EXPECT_EQ(MessageBox::takeShownTexts(),
              QStringList{"Are you sure you want to remove all records from the clipboard?"});
    EXPECT_EQ(list()->topLevelItemCount(), 2);

    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    manager()->removeAllButton()->click();
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_EQ(savedTexts(), (std::vector<std::string>{"a", "b"}));

    // Load brings the saved items back; remove all and save empties the table.
    manager()->loadButton()->click();
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "b"}));
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    manager()->removeAllButton()->click();
    manager()->saveButton()->click();
    EXPECT_TRUE(savedTexts().empty());
    EXPECT_EQ(MessageBox::takeShownTexts().size(), 2) << "nothing but the two questions";
}

TEST_F(ClipboardPagesTest, DataFileErrorsAreReportedAndChangeNothing)
{
    addAll({"kept"});
    open();
    std::filesystem::remove(main->preferences().database);
    manager()->saveButton()->click();
    manager()->loadButton()->click();
    const QStringList shown = MessageBox::takeShownTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith("The clipboard could not be saved")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("qxdat.dbf")) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith("The clipboard could not be loaded")) << shown[1].toStdString();
    EXPECT_EQ(rows(), std::vector<std::string>{"kept"});
}

TEST_F(ClipboardPagesTest, NewTextPageAddsRefusesEmptyAndLimitsTo256Characters)
{
    open(widgets::kAddPage);
    auto* page = sheet->newTextPage();
    EXPECT_EQ(sheet->currentPage(), 0);

    page->addButton()->click();
    EXPECT_EQ(MessageBox::takeShownTexts(), QStringList{"You have entered no text"});
    EXPECT_EQ(clipHistory->GetCount(), 0);

    page->editor()->setPlainText("abc");
    page->addButton()->click();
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
    QString wide;
    for (int i = 0; i < 300; ++i)
        wide += QStringLiteral("😀");
    page->editor()->setPlainText(wide);
    EXPECT_EQ(page->editor()->toPlainText().toStdU32String().size(), 256u);
    EXPECT_FALSE(page->limitNote()->isHidden());
    page->addButton()->click();
    EXPECT_EQ(QString::fromStdString(history().back()).toStdU32String().size(), 256u);
    EXPECT_TRUE(page->limitNote()->isHidden());
}

} // namespace
