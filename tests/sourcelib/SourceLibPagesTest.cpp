// SPDX-License-Identifier: MIT
#include "base/DataFile.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "sourcelib/SourceLibStore.h"
#include "sourcelib/ui/CNewSourcePage.h"
#include "sourcelib/ui/CSourceLibPropSheet.h"
#include "sourcelib/ui/CViewSourcesPage.h"
#include "tests/support/ColumnShares.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/ReportRows.h"
#include "tests/support/TempDir.h"
#include "widgets/SheetKind.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::MessageBox;
using sourcelib::CNewSourcePage;
using sourcelib::CViewSourcesPage;
using sourcelib::NewSource;
using sourcelib::SourceEntry;
using testsupport::RecordingLauncher;
using Kind = RecordingLauncher::Kind;
using Request = RecordingLauncher::Request;

class SourceLibPagesTest : public ::testing::Test
{
protected:
    // Creates an empty data file before each test, so every test starts with no rows. The
    // automatic Ok answer keeps message boxes from waiting for a user. Taking the shown texts here
    // drops any left from earlier tests, so each check sees only its own messages.
    void SetUp() override
    {
        ASSERT_TRUE(base::createDatabase(m_file).isOk());
        MessageBox::setAutomaticAnswer(MessageBox::Answer::Ok);
        MessageBox::takeShownTexts();
    }
    // Clears the automatic answer so it does not carry over into tests that set up their own.
    void TearDown() override { MessageBox::setAutomaticAnswer(std::nullopt); }

    // Fails the test when listing fails but still returns an empty vector. The rows are sorted by
    // id, so index 0 is always the first row added, whatever order list() gives.
    std::vector<SourceEntry> stored()
    {
        auto listed = store.list();
        EXPECT_TRUE(listed) << listed.status().message();
        std::vector<SourceEntry> all = listed.valueOr({});
        std::sort(all.begin(), all.end(), [](auto& a, auto& b) { return a.id < b.id; });
        return all;
    }
    // Adds straight through the store instead of the add page. A failing ASSERT here only leaves
    // this helper, not the test that called it.
    void storeSource(const NewSource& source)
    {
        const base::Result<std::int64_t> added = store.add(source);
        ASSERT_TRUE(added) << added.status().message();
    }
    // Sets only language, category and path. The description and the open-with choice keep
    // whatever they held before.
    void fill(const QString& language, const QString& category, const QString& path)
    {
        newPage->languageBox()->setEditText(language);
        newPage->categoryEdit()->setText(category);
        newPage->pathEdit()->setText(path);
    }
    // Collects column c row by row as the view shows it, so after a header click the texts come in
    // the sorted order.
    QStringList column(int c)
    {
        QStringList texts;
        for (int i = 0; i < testsupport::rowCount(list); ++i)
            texts << testsupport::textAt(list, i, c);
        return texts;
    }
    // Makes a real mouse click 4 pixels into section c, halfway down the header, so the view's own
    // sorting runs. In the sorting test, two clicks give the order C++, Java, c.
    void clickHeader(int c)
    {
        QHeaderView* header = list->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(c) + 4, header->height() / 2));
    }
    // The open, explore and delete buttons act on this current row.
    void select(int row) { list->setCurrentIndex(list->model()->index(row, 0)); }

    testsupport::TempDir m_dir;
    std::string m_file = m_dir.file("qxdat.dbf");
    // The sheet reads this through a lambda at each open, so a test can change the editor between
    // two clicks.
    std::string m_editor = "notepad";
    sourcelib::SourceLibStore store{[this] { return m_file; }};
    RecordingLauncher launcher;
    sourcelib::CSourceLibPropSheet sheet{store, launcher, [this] { return m_editor; }, nullptr,
                                         [] { return false; }};
    // These are initialised after the sheet because members are built in declaration order, and
    // the sheet is declared first.
    CNewSourcePage* newPage = sheet.newSourcePage();
    CViewSourcesPage* viewPage = sheet.viewSourcesPage();
    QTreeView* list = viewPage->list();
};

// Checks the caption, both pages, the stay-on-top flag, the six column titles, which columns are
// hidden, and a tooltip and icon for every button.
TEST_F(SourceLibPagesTest, TheSheetHasItsCaptionColumnsAndExplainedButtons)
{
    EXPECT_EQ(sheet.windowTitle(), "Source library");
    EXPECT_EQ(sheet.page(widgets::kAddPage), newPage);
    EXPECT_EQ(sheet.page(widgets::kListPage), viewPage);
    EXPECT_TRUE(sheet.windowFlags() & Qt::WindowStaysOnTopHint);
    sheet.setCurrentPage(widgets::kListPage);
    QStringList titles;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        titles << list->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles,
              (QStringList{"Language", "Category", "Filename", "Description", "ID", "Path"}));
    // The ID and Path columns are hidden in the view but still in the model; the last test reads
    // the Path column through it.
    EXPECT_TRUE(list->isColumnHidden(CViewSourcesPage::IdColumn));
    EXPECT_TRUE(list->isColumnHidden(CViewSourcesPage::PathColumn));
    EXPECT_FALSE(list->isColumnHidden(CViewSourcesPage::DescriptionColumn));

    const std::vector<std::pair<QPushButton*, QString>> buttons{
        {viewPage->openButton(), "Open source file"},
        {viewPage->exploreButton(), "Explore"},
        {viewPage->deleteButton(), "Remove source file from library"},
        {viewPage->removeAllButton(), "Remove all items"},
        {newPage->browseButton(), "Browse"},
        {newPage->addButton(), "Add source file to library"},
    };
    for (const auto& [button, tip] : buttons) {
        EXPECT_EQ(button->toolTip(), tip);
        // A null 24×24 pixmap would mean the button has no icon.
        EXPECT_FALSE(button->icon().pixmap(24, 24).isNull()) << tip.toStdString();
    }
}

// The list has 12 entries, from C to Other, and starts with nothing chosen. A language typed in
// the edit field is stored exactly as typed and does not become a new list entry.
TEST_F(SourceLibPagesTest, TheLanguageListEndsWithOtherAndTypedLanguagesAreStoredAsTyped)
{
    QComboBox* languages = newPage->languageBox();
    ASSERT_EQ(languages->count(), 12);
    EXPECT_EQ(languages->itemText(0), "C");
    EXPECT_EQ(languages->itemText(11), "Other");
    EXPECT_EQ(languages->currentText(), "");

    fill("Fortran 77", "numerics", "/src/solve.f");
    newPage->addButton()->click();
    EXPECT_TRUE(MessageBox::takeShownTexts().isEmpty());
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].language, "Fortran 77");
    EXPECT_EQ(languages->count(), 12) << "a typed language does not join the list";
}

// Each refused case shows exactly one message, in the order language, category, file. A refused
// add leaves the category and path fields as they were.
TEST_F(SourceLibPagesTest, AddChecksInOrderKeepsTheInputOnRefusalAndClearsAfterwards)
{
    struct Case
    {
        QString language, category, path;
        QString message;
    };
    const std::vector<Case> cases{
        {"", "", "", "Please select a language from the combo box."},
        {"", "util", "/src/a.c", "Please select a language from the combo box."},
        {"C", "", "/src/a.c", "Please select a category."},
        {"C", "util", "", "Please select a file."},
    };
    for (const Case& c : cases) {
        fill(c.language, c.category, c.path);
        newPage->addButton()->click();
        EXPECT_EQ(MessageBox::takeShownTexts(), QStringList{c.message});
        EXPECT_EQ(newPage->categoryEdit()->text(), c.category);
        EXPECT_EQ(newPage->pathEdit()->text(), c.path);
    }
    // A chosen path too long for its column is refused whole.
    fill("C", "util", "/src/" + QString(4092, 'p'));
    // "/src/" is 5 characters, plus 4092 makes 4097, one over the 4096 limit, so nothing is
    // stored.
    newPage->addButton()->click();
    EXPECT_TRUE(MessageBox::takeShownTexts().value(0).startsWith(
        "The file path holds at most 4096 bytes."));
    EXPECT_TRUE(stored().empty());

    // The quotes in the category and description must reach the store unchanged. A successful add
    // empties every field and sets the choice back to the text editor.
    fill("C++", "o'brien's", "/src/util/list.cpp");
    newPage->descriptionEdit()->setText("it's a list");
    newPage->associatedAppButton()->click();
    EXPECT_EQ(newPage->openWithCode(), "assoc_app");
    newPage->addButton()->click();
    EXPECT_TRUE(MessageBox::takeShownTexts().isEmpty());
    EXPECT_EQ(newPage->languageBox()->currentText(), "");
    EXPECT_EQ(newPage->categoryEdit()->text(), "");
    EXPECT_EQ(newPage->descriptionEdit()->text(), "");
    EXPECT_EQ(newPage->pathEdit()->text(), "");
    EXPECT_TRUE(newPage->textEditorButton()->isChecked());
    EXPECT_EQ(newPage->openWithCode(), "txt");

    // A bare file name with no folder is accepted; rows[1] shows its file name is the whole path.
    fill("C", "util", "list.cpp");
    newPage->addButton()->click();
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].category, "o'brien's");
    EXPECT_EQ(rows[0].description, "it's a list");
    EXPECT_EQ(rows[0].fileName, "list.cpp");
    EXPECT_EQ(rows[0].openWith, "assoc_app");
    EXPECT_EQ(rows[1].fileName, "list.cpp");
    EXPECT_EQ(rows[1].openWith, "txt") << "the code goes back to txt after each add";
}

// Answering nullopt acts like a cancelled dialog and keeps the typed path. Typing stops at each
// field's width (20, 30, 120 and 4096, the store's limits). A paste one character too long is
// refused whole, leaving the field empty.
TEST_F(SourceLibPagesTest, BrowseFillsThePathAndEditsStopAtTheirWidths)
{
    newPage->pathEdit()->setText("/typed");
    platform::FileDialogs::answerNext(std::nullopt);
    newPage->browseButton()->click();
    EXPECT_EQ(newPage->pathEdit()->text(), "/typed");
    platform::FileDialogs::answerNext(QStringLiteral("/home/me/src/my list.cpp"));
    newPage->browseButton()->click();
    EXPECT_EQ(newPage->pathEdit()->text(), "/home/me/src/my list.cpp");

    const std::vector<std::pair<QLineEdit*, int>> edits{{newPage->languageBox()->lineEdit(), 20},
                                                        {newPage->categoryEdit(), 30},
                                                        {newPage->descriptionEdit(), 120},
                                                        {newPage->pathEdit(), 4096}};
    for (const auto& [edit, width] : edits) {
        edit->clear();
        QTest::keyClicks(edit, QString(width + 3, 'x'));
        EXPECT_EQ(edit->text().size(), width) << edit->objectName().toStdString();
        edit->clear();
        QApplication::clipboard()->setText(QString(width + 1, 'y'));
        edit->paste();
        EXPECT_EQ(edit->text(), "");
    }
}

// With no rows, the buttons and a double click on empty space start nothing, show no message and
// leave the sheet open.
TEST_F(SourceLibPagesTest, AnEmptyLibraryOpensAndDeletesNothingAndADoubleClickDoesNothing)
{
    sheet.setCurrentPage(widgets::kListPage);
    sheet.show();
    EXPECT_EQ(testsupport::rowCount(list), 0);
    viewPage->openButton()->click();
    viewPage->exploreButton()->click();
    viewPage->deleteButton()->click();
    EXPECT_TRUE(launcher.requests.empty());
    EXPECT_TRUE(sheet.isVisible());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(launcher.requests.empty());
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_TRUE(MessageBox::takeShownTexts().isEmpty());
}

// The rows get ids 0, 1 and 2 in the order stored. After sorting, row 0 is id 1 (C++) and row 2 is
// id 2 (c, assoc_app). With the editor "notepad", opening gives a TextEditor request. With another
// editor path, it gives a Program request with the file as its argument. Both run in the file's
// folder. The assoc_app row gives a Document request, and Explore gives a Folder request with no
// working folder.
TEST_F(SourceLibPagesTest, OpenExploreAndDeleteActOnTheRowShownAfterSorting)
{
    storeSource({"Java", "web", "", "/src/java/App.java", "txt"});
    storeSource({"C++", "util", "", "/src/my util/list.cpp", "txt"});
    storeSource({"c", "kernel", "", "/src/k/main.c", "assoc_app"});
    sheet.setCurrentPage(widgets::kListPage);
    sheet.show();
    clickHeader(CViewSourcesPage::LanguageColumn);
    clickHeader(CViewSourcesPage::LanguageColumn);
    EXPECT_EQ(column(CViewSourcesPage::LanguageColumn), (QStringList{"C++", "Java", "c"}));

    select(0);
    viewPage->openButton()->click();
    m_editor = "/usr/bin/my editor";
    viewPage->openButton()->click();
    select(2);
    viewPage->openButton()->click();
    select(0);
    viewPage->exploreButton()->click();
    EXPECT_EQ(launcher.requests,
              (std::vector<Request>{
                  {Kind::TextEditor, "/src/my util/list.cpp", {}, "/src/my util"},
                  {Kind::Program, "/usr/bin/my editor", {"/src/my util/list.cpp"}, "/src/my util"},
                  {Kind::Document, "/src/k/main.c", {}, "/src/k"},
                  {Kind::Folder, "/src/my util", {}, {}}}));

    // Deleting view row 1 removes id 0 from both the store and the list, and the sheet stays open.
    select(1); // Java, id 0
    viewPage->deleteButton()->click();
    std::vector<base::RowId> ids;
    for (const SourceEntry& e : stored())
        ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<base::RowId>{1, 2}));
    EXPECT_EQ(column(CViewSourcesPage::IdColumn), (QStringList{"1", "2"}));
    EXPECT_TRUE(sheet.isVisible());
}

// The launcher refuses any program named in failing. The message names the file and the launcher's
// reason.
TEST_F(SourceLibPagesTest, AFileThatCannotBeOpenedIsReported)
{
    storeSource({"C", "util", "", "/src/a.c", "txt"});
    m_editor = "/opt/missing editor";
    launcher.failing = {"/opt/missing editor"};
    sheet.setCurrentPage(widgets::kListPage);
    select(0);
    viewPage->openButton()->click();
    EXPECT_EQ(MessageBox::takeShownTexts(),
              QStringList{"Cannot open /src/a.c: refused by the test."});
}

// The single click selects the row first. The double click then opens it with its associated
// application and hides the sheet, with result 0.
TEST_F(SourceLibPagesTest, ADoubleClickOpensTheRowAndClosesTheSheet)
{
    storeSource({"C", "util", "", "/src/a.c", "assoc_app"});
    sheet.setCurrentPage(widgets::kListPage);
    sheet.show();
    const QRect rect = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(launcher.requests, (std::vector<Request>{{Kind::Document, "/src/a.c", {}, "/src"}}));
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), 0);
}

// The list page's focus is tested with the other list pages (tests/widgets).
TEST_F(SourceLibPagesTest, TheNewSourcePageStartsWithTheFocusInTheLanguage)
{
    // run() shows the sheet and only returns once it is closed. The zero timer fires inside that
    // run, records the focus and then presses Close. The focus may sit on the combo box's own line
    // edit, so its parent is accepted too.
    sourcelib::CSourceLibPropSheet opened{store, launcher, [this] { return m_editor; }, nullptr,
                                          [] { return false; }};
    QWidget* focused = nullptr;
    QTimer::singleShot(0, &opened, [&] {
        focused = opened.focusWidget();
        opened.closeButton()->click();
    });
    opened.run(widgets::kAddPage);
    QWidget* expected = opened.newSourcePage()->languageBox();
    EXPECT_TRUE(focused == expected || (focused && focused->parentWidget() == expected))
        << (focused ? focused->metaObject()->className() : "nothing");
}

// Visiting the list page before the add shows that the list is read again each time the page is
// shown, not only the first time.
TEST_F(SourceLibPagesTest, AFileAddedOnTheFirstPageIsListedWhenTheSecondIsShown)
{
    sheet.setCurrentPage(widgets::kListPage);
    sheet.setCurrentPage(widgets::kAddPage);
    fill("SQL", "reports", "/db/q.sql");
    newPage->addButton()->click();
    sheet.setCurrentPage(widgets::kListPage);
    EXPECT_EQ(column(CViewSourcesPage::FileNameColumn), QStringList{"q.sql"});
    EXPECT_EQ(column(CViewSourcesPage::PathColumn), QStringList{"/db/q.sql"});
}

} // namespace

// After a refused open, Enter leaves the sheet open and never presses Close. Requests reaching 2
// after one success shows the launcher also records the refused request. The sheet then hides
// without any click on Close.
TEST_F(SourceLibPagesTest, EnterOnARowThatCannotBeOpenedKeepsTheSheetOpen)
{
    storeSource({"C", "util", "", "/src/a.c", "txt"});
    m_editor = "/opt/missing editor";
    launcher.failing = {"/opt/missing editor"};
    sheet.setCurrentPage(widgets::kListPage);
    sheet.show();
    select(0);
    int closeClicks = 0;
    QObject::connect(sheet.closeButton(), &QPushButton::clicked, [&closeClicks] { ++closeClicks; });
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(MessageBox::takeShownTexts(),
              QStringList{"Cannot open /src/a.c: refused by the test."});
    EXPECT_EQ(closeClicks, 0);
    EXPECT_TRUE(sheet.isVisible());

    // Once the editor can be started, the same Enter opens the file and closes the sheet.
    launcher.failing.clear();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(launcher.requests.size(), 2u);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(closeClicks, 0);
}
