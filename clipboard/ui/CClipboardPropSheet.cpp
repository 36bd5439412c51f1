// SPDX-License-Identifier: MIT
#include "clipboard/ui/CClipboardPropSheet.h"

#include "clipboard/ui/CClipboardManagerPage.h"
#include "clipboard/ui/CNewClipboardPage.h"

#include <QApplication>
#include <QInputEvent>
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
    // The time of each key press and click, for the choice they make: the paste-back's
    // clipboard is taken at that time, which costs no round trip to learn the server's.
    qApp->installEventFilter(this);
}

bool CClipboardPropSheet::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        m_lastInput = static_cast<std::uint32_t>(static_cast<QInputEvent*>(event)->timestamp());
        break;
    default:
        break;
    }
    return widgets::PropertySheet::eventFilter(watched, event);
}

void CClipboardPropSheet::choose(std::string text)
{
    m_chosen = std::move(text);
    m_chosenAt = m_lastInput;
    done(0);
}

} // namespace clipboard::ui
