// SPDX-License-Identifier: MIT
#include "sourcelib/ui/CSourceLibPropSheet.h"

#include "sourcelib/ui/CNewSourcePage.h"
#include "sourcelib/ui/CViewSourcesPage.h"

namespace sourcelib {

CSourceLibPropSheet::CSourceLibPropSheet(SourceLibStore& store, platform::Launcher& launcher,
                                         std::function<std::string()> editorPath, QWidget* parent,
                                         std::function<bool()> quitRequested)
    : widgets::PropertySheet(QStringLiteral("Source library"), parent, std::move(quitRequested))
{
    // The order of the addPage calls gives the page indexes 0 and 1.
    m_newPage = new CNewSourcePage(store);
    m_viewPage = new CViewSourcesPage(store, launcher, std::move(editorPath));
    addPage(m_newPage, QStringLiteral("New source file"));
    addPage(m_viewPage, QStringLiteral("Available sources"));
    // The sheet's starting size in pixels.
    resize(560, 380);
}

} // namespace sourcelib
