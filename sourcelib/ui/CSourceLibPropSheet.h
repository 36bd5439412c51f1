// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/PropertySheet.h"

#include <string>

namespace platform {
class Launcher;
}

namespace sourcelib {

class CNewSourcePage;
class CViewSourcesPage;
class SourceLibStore;

// "Source library": the add page (0) and the list of catalogued files (1).
class CSourceLibPropSheet : public widgets::PropertySheet
{
    Q_OBJECT
public:
    // The store and the launcher are held by reference. editorPath is handed to the list page,
    // which calls it at each open.
    CSourceLibPropSheet(SourceLibStore& store, platform::Launcher& launcher,
                        std::function<std::string()> editorPath, QWidget* parent,
                        std::function<bool()> quitRequested);

    // Both pages are built in the constructor, so these never return null afterwards.
    CNewSourcePage* newSourcePage() const { return m_newPage; }
    CViewSourcesPage* viewSourcesPage() const { return m_viewPage; }

private:
    CNewSourcePage* m_newPage = nullptr;
    CViewSourcesPage* m_viewPage = nullptr;
};

} // namespace sourcelib
