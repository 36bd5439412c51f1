// SPDX-License-Identifier: MIT
#include "clipboard/ui/CClipboardPropSheet.h"

#include "clipboard/ui/CClipboardManagerPage.h"
#include "clipboard/ui/CNewClipboardPage.h"

#include <QPushButton>

namespace clipboard::ui {

CClipboardPropSheet::CClipboardPropSheet(CClipboard& history, QWidget* parent,
                                         std::function<bool()> quitRequested)
    : widgets::PropertySheet(QStringLiteral("Clipboard"), parent, std::move(quitRequested))
{
    m_newText = new CNewClipboardPage(history);
    m_manager = new CClipboardManagerPage(history);
    addPage(m_newText, QStringLiteral("New clipboard text"));
    addPage(m_manager, QStringLiteral("Clipboard manager"));
    // Enter belongs to the manager page's "Insert text"; "Close" only closes.
    closeButton()->setAutoDefault(false);
    resize(460, 340);
}

void CClipboardPropSheet::choose(std::string text)
{
    m_chosen = std::move(text);
    done(0);
}

} // namespace clipboard::ui
