// SPDX-License-Identifier: MIT
#include "widgets/PropertySheet.h"

#include "widgets/ModelessLoop.h"
#include "widgets/QuitWatch.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace widgets {

// Builds the sheet as a tab widget above a right-aligned Close button. The QuitWatch is parented
// to the dialog, so it lives exactly as long as the sheet and ends it with done(0) once
// quitRequested returns true.
PropertySheet::PropertySheet(const QString& caption, QWidget* parent,
                             std::function<bool()> quitRequested)
    : QDialog(parent)
{
    setWindowTitle(caption);
    setObjectName(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pages"));
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    // Close accepts rather than rejects, so closing this way calls no page's onCancel.
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    // Every change of tab activates the new page, which refills it and moves the focus to its
    // first field.
    connect(m_tabs, &QTabWidget::currentChanged, this, &PropertySheet::activate);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    new QuitWatch(this, std::move(quitRequested));
}

void PropertySheet::addPage(PropertyPage* page, const QString& title)
{
    page->m_sheet = this;
    // m_shown runs parallel to the tabs, since addTab appends: the page added n-th has index n in
    // both.
    m_shown.push_back(false);
    // The first addTab makes its tab current and would emit currentChanged, activating a page
    // before run chooses the start page; blocking the signal leaves activation to setCurrentPage.
    const QSignalBlocker block(m_tabs);
    m_tabs->addTab(page, title);
}

void PropertySheet::setCurrentPage(int index)
{
    // Selecting the tab that is already current emits no currentChanged, so the page is activated
    // directly. For example, run(0) right after the first addPage still calls page 0's
    // onSetActive.
    if (index == m_tabs->currentIndex())
        activate(index);
    else
        m_tabs->setCurrentIndex(index);
}

int PropertySheet::currentPage() const
{
    return m_tabs->currentIndex();
}

PropertyPage* PropertySheet::page(int index) const
{
    return qobject_cast<PropertyPage*>(m_tabs->widget(index));
}

int PropertySheet::run(int startPage)
{
    setCurrentPage(startPage);
    return runModeless(*this);
}

void PropertySheet::activate(int index)
{
    // Guards against -1 (no tabs) and indexes past the pages added.
    if (index < 0 || index >= static_cast<int>(m_shown.size()))
        return;
    m_shown[static_cast<std::size_t>(index)] = true;
    if (PropertyPage* shown = page(index))
        shown->onSetActive();
    focusFirst();
}

void PropertySheet::focusFirst()
{
    const PropertyPage* current = page(currentPage());
    if (QWidget* first = current ? current->firstFocus() : nullptr)
        first->setFocus(Qt::OtherFocusReason);
}

void PropertySheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Showing a dialog may hand the focus to its default button; the page's own place wins.
    focusFirst();
}

void PropertySheet::reject()
{
    // Only pages that were ever activated are told of the cancel; a page never shown has nothing
    // to undo.
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        if (m_shown[i])
            page(static_cast<int>(i))->onCancel();
    }
    QDialog::reject();
}

} // namespace widgets
