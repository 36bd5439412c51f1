// SPDX-License-Identifier: MIT
#include "clipboard/ui/CClipboardPropSheet.h"

#include "app/CMain.h"
#include "clipboard/ui/CClipboardManagerPage.h"
#include "clipboard/ui/CNewClipboardPage.h"

#include <QPushButton>

namespace clipboard::ui {

CClipboardPropSheet::CClipboardPropSheet(app::CMain& main, QWidget* parent)
    : widgets::PropertySheet(QStringLiteral("Clipboard"), parent,
                             [&main] { return main.quitRequested(); })
{
    m_newText = new CNewClipboardPage(main);
    m_manager = new CClipboardManagerPage(main);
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
