// SPDX-License-Identifier: MIT
#pragma once

#include "app/CMain.h"
#include "base/DataFile.h"
#include "base/Database.h"
#include "clipboard/CClipboard.h"
#include "clipboard/TableShortcutCatalog.h"
#include "platform/MessageBox.h"
#include "shortcuts/ShortcutTable.h"
#include "tests/support/MemoryProfileStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A controller and a clipboard history on a fresh data file, with message boxes answered by
// the test. Promotion reaches a shortcut table on the same file (not loaded until a test
// loads it).
class ClipboardUiFixture : public ::testing::Test
{
protected:
    ClipboardUiFixture()
    {
        // Every message box is answered with Ok, so none waits for a user during a test.
        platform::MessageBox::setAutomaticAnswer(platform::MessageBox::Answer::Ok);
        platform::MessageBox::takeShownTexts();
        main = std::make_unique<app::CMain>(profile, dir.path().string());
        // The data file is named and created before the table, catalog and history, which are all
        // built on these preferences.
        main->preferences().database = dir.file("qxdat.dbf");
        EXPECT_TRUE(base::createDatabase(main->preferences().database).isOk());
        shortcutTable = std::make_unique<shortcuts::ShortcutTable>(main->preferences());
        shortcutCatalog = std::make_unique<clipboard::TableShortcutCatalog>(*shortcutTable);
        // Built last, after the table and catalog it is given; members are destroyed in reverse of
        // declaration, so the history goes before the catalog and the table.
        clipHistory =
            std::make_unique<clipboard::CClipboard>(main->preferences(), *shortcutCatalog);
    }
    // Removes the automatic answer so that message boxes behave as usual after this fixture.
    ~ClipboardUiFixture() override { platform::MessageBox::setAutomaticAnswer(std::nullopt); }

    void addAll(const std::vector<std::string>& texts)
    {
        for (const std::string& text : texts)
            clipHistory->Add(text);
    }

    // Texts in the history's own index order, from 0 to GetCount() - 1.
    std::vector<std::string> history() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < clipHistory->GetCount(); ++i)
            texts.push_back(*clipHistory->GetText(i));
        return texts;
    }

    // Reads what was written to the data file rather than the history in memory, in c_id order. If
    // the file does not open, it returns a single marker entry, so a comparison fails and shows
    // why.
    std::vector<std::string> savedTexts() const
    {
        base::Status status = base::Status::ok();
        auto db = base::Database::open(main->preferences().database);
        std::vector<std::string> texts;
        if (!db)
            return {"<no data file: " + status.message() + ">"};
        EXPECT_TRUE(db->query("select c_text from Clipboard order by c_id", {},
                              [&](const base::SqlRow& row) { texts.push_back(row.text(0)); })
                        .isOk());
        return texts;
    }

    // Declared before main, so the directory holding the data file outlives the controller.
    TempDir dir;
    MemoryProfileStore profile;
    std::unique_ptr<app::CMain> main;
    std::unique_ptr<shortcuts::ShortcutTable> shortcutTable;
    std::unique_ptr<clipboard::TableShortcutCatalog> shortcutCatalog;
    std::unique_ptr<clipboard::CClipboard> clipHistory;
};

} // namespace testsupport
