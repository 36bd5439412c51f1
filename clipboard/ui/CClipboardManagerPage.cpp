// SPDX-License-Identifier: MIT
#include "clipboard/ui/CClipboardManagerPage.h"

#include "clipboard/CClipboard.h"
#include "clipboard/Preview.h"
#include "clipboard/ui/CClipboardPropSheet.h"
#include "clipboard/ui/ClipboardReports.h"
#include "platform/Clipboard.h"
#include "platform/Logging.h"
#include "platform/MessageBox.h"
#include "widgets/PageWidgets.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <functional>

namespace clipboard::ui {
namespace {

QString shownText(std::string_view text)
{
    return QString::fromStdString(
        previewOf(text, static_cast<std::size_t>(CClipboardManagerPage::kPreviewCharacters)));
}

// The whole item, as it was copied: its line breaks and spaces kept, and never read as markup
// (a copied "<b>" shows as typed).
QString toolTipText(std::string_view text)
{
    const QString whole = QString::fromStdString(
        toolTipOf(text, static_cast<std::size_t>(CClipboardManagerPage::kToolTipCharacters)));
    return QStringLiteral("<p style='white-space:pre-wrap'>") + whole.toHtmlEscaped() +
           QStringLiteral("</p>");
}

// Ctrl+C on the list: the item view's own copy would put the row's shortened preview on the
// clipboard, so the page copies the item's whole text instead.
class CopyKeys : public QObject
{
public:
    CopyKeys(QObject* parent, std::function<void()> copy) : QObject(parent), m_copy(std::move(copy))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress ||
            !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
            return QObject::eventFilter(watched, event);
        m_copy();
        return true;
    }

private:
    std::function<void()> m_copy;
};

} // namespace

CClipboardManagerPage::CClipboardManagerPage(CClipboard& history, QWidget* parent)
    : widgets::ListPage(QStringLiteral("Clipboard manager"),
                        {QStringLiteral("Text"), QStringLiteral("ID")}, QStringLiteral("history"),
                        parent),
      m_history(history)
{
    model().setIdColumn(IdColumn);
    widgets::hideColumn(list(), IdColumn);
    widgets::shareColumnWidths(list());
    // A row shows a preview; the text column sorts by the items' whole texts, read from the
    // history in place. The ids keep the history indexes, so a sorted row still names its item.
    widgets::onHeaderClick(list(), [this](int column) {
        model().sort(column, [this](const Row& row, int sorted) -> std::optional<std::string_view> {
            if (sorted != TextColumn)
                return std::nullopt;
            return m_history.TextView(itemOf(&row)).value_or(std::string_view());
        });
    });
    // The whole item, read when the tool tip is asked for: a row holds a short preview only.
    model().setToolTip([this](const Row& row, int column) {
        if (column != TextColumn)
            return QString();
        return toolTipText(m_history.TextView(itemOf(&row)).value_or(std::string_view()));
    });
    widgets::onRowChosen(list(), [this] { InsertText(); });
    list()->installEventFilter(new CopyKeys(list(), [this] { CopySelected(); }));
    // Typing finds an item by any part of its whole text, not only the part a row shows;
    // the newest match is chosen, as the newest item is when the page opens.
    filter().setPick(widgets::ListFilter::Pick::Last);
    filter().setRowText([this](const Row& row) {
        return QString::fromUtf8(m_history.TextView(indexOf(&row)).value_or(std::string_view()));
    });

    const auto button = [this](QStyle::StandardPixmap icon, const char* tip, const char* name) {
        return widgets::iconButton(this, style()->standardIcon(icon), QString::fromUtf8(tip),
                                   QLatin1String(name));
    };
    m_delete = button(QStyle::SP_TrashIcon, "Delete clipboard item", "deleteButton");
    m_removeAll =
        button(QStyle::SP_DialogResetButton, "Remove all clipboard items", "removeAllButton");
    m_insert = button(QStyle::SP_DialogApplyButton, "Insert text", "insertButton");
    m_load = button(QStyle::SP_DialogOpenButton, "Load clipboard", "loadButton");
    m_save = button(QStyle::SP_DialogSaveButton, "Save clipboard", "saveButton");
    connect(m_delete, &QPushButton::clicked, this, &CClipboardManagerPage::OnDelete);
    connect(m_removeAll, &QPushButton::clicked, this, &CClipboardManagerPage::OnRemoveAll);
    connect(m_insert, &QPushButton::clicked, this, &CClipboardManagerPage::InsertText);
    connect(m_load, &QPushButton::clicked, this, &CClipboardManagerPage::OnLoad);
    connect(m_save, &QPushButton::clicked, this, &CClipboardManagerPage::OnSave);
    placeButtons({m_insert, m_delete, m_removeAll, m_load, m_save}, Buttons::Beside);
}

void CClipboardManagerPage::onSetActive()
{
    // Enter anywhere on the page pastes the selected item. Set here, inside the sheet, so
    // that the sheet knows its default button.
    m_insert->setDefault(true);
    ListPage::onSetActive();
}

base::Status CClipboardManagerPage::fill(std::vector<Row>& rows)
{
    // Filled by the count, not up to GetNext's end marker, so that an item whose text is
    // that marker is listed like any other. A row holds a short preview only: the history
    // keeps the one copy of each text, however large.
    const int count = m_history.GetCount();
    rows.reserve(static_cast<std::size_t>(count));
    m_filledHashes.clear();
    m_filledHashes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string_view text = m_history.TextView(i).value_or(std::string_view());
        m_filledHashes.push_back(std::hash<std::string_view>{}(text));
        // Built in place: moving a finished row trips a false uninitialised warning in GCC 12.
        Row& row = rows.emplace_back();
        row.cells = {shownText(text), QString()};
        row.id = std::int64_t{i};
    }
    return base::Status::ok();
}

void CClipboardManagerPage::filled()
{
    // The newest item starts selected, so that the arrow keys move from a visible choice
    // and Enter pastes what is shown as selected.
    const int count = model().rowCount();
    if (count > 0) {
        const QModelIndex newest = model().index(count - 1, 0);
        list()->setCurrentIndex(newest);
        list()->scrollTo(newest);
    }
}

int CClipboardManagerPage::indexOf(const Row* row)
{
    const auto* index = row ? std::get_if<std::int64_t>(&row->id) : nullptr;
    return index ? static_cast<int>(*index) : -1;
}

int CClipboardManagerPage::itemOf(const Row* row) const
{
    const int filled = indexOf(row);
    if (filled < 0 || static_cast<std::size_t>(filled) >= m_filledHashes.size())
        return -1;
    // Items only ever move towards the oldest end while the list is open, so the item is at
    // its place or below it. Equal texts hash alike, but then either one is the same text.
    const std::size_t hash = m_filledHashes[static_cast<std::size_t>(filled)];
    for (int i = std::min(filled, m_history.GetCount() - 1); i >= 0; --i) {
        if (std::hash<std::string_view>{}(m_history.TextView(i).value_or(std::string_view())) ==
            hash)
            return i;
    }
    return -1;
}

void CClipboardManagerPage::InsertText()
{
    const int index = itemOf(selectedRow());
    if (index < 0)
        return;
    std::optional<std::string> text = m_history.GetText(index);
    if (!text)
        return;
    const Promotion promotion = m_history.Use(index);
    switch (promotion.outcome) {
    case Promotion::Outcome::Promoted:
        qCInfo(lcClipboard) << "promoted a clipboard item to the shortcut"
                            << QString::fromStdString(promotion.abbreviation);
        break;
    case Promotion::Outcome::Failed:
        qCWarning(lcClipboard) << "a clipboard item could not become a shortcut:"
                               << QString::fromStdString(promotion.message);
        break;
    default:
        break;
    }
    if (auto* clipboardSheet = qobject_cast<CClipboardPropSheet*>(sheet()))
        clipboardSheet->choose(std::move(*text));
}

void CClipboardManagerPage::CopySelected()
{
    const std::optional<std::string> text = m_history.GetText(itemOf(selectedRow()));
    platform::Clipboard* clipboard = platform::Clipboard::instance();
    if (text && clipboard)
        clipboard->setText(*text);
}

void CClipboardManagerPage::OnDelete()
{
    removeSelected([this](const Row& row) {
        if (const int index = itemOf(&row); index >= 0)
            m_history.Delete(index);
        return base::Status::ok();
    });
}

void CClipboardManagerPage::OnRemoveAll()
{
    // Only the history in memory: the data file keeps what was saved until the next save.
    removeAll(QStringLiteral("Are you sure you want to remove all records from the clipboard?"),
              [this] {
                  m_history.DeleteAll();
                  return base::Status::ok();
              });
}

void CClipboardManagerPage::OnLoad()
{
    reportLoad(this, m_history.Load());
    refill();
}

void CClipboardManagerPage::OnSave()
{
    reportSave(this, m_history.Save());
    refill();
}

} // namespace clipboard::ui
