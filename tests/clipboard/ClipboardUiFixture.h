// SPDX-License-Identifier: MIT
#pragma once

#include "app/CMain.h"
#include "base/DataFile.h"
#include "base/Database.h"
#include "platform/MessageBox.h"
#include "tests/support/MemoryProfileStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A controller on a fresh data file, with message boxes answered by the test.
class ClipboardUiFixture : public ::testing::Test
{
protected:
    ClipboardUiFixture()
    {
        platform::MessageBox::setAutomaticAnswer(platform::MessageBox::Answer::Ok);
        platform::MessageBox::takeShownTexts();
        main = std::make_unique<app::CMain>(profile, dir.path().string());
        main->preferences().database = dir.file("qxdat.dbf");
        EXPECT_TRUE(base::createDatabase(main->preferences().database).isOk());
    }
    ~ClipboardUiFixture() override { platform::MessageBox::setAutomaticAnswer(std::nullopt); }

    void addAll(const std::vector<std::string>& texts)
    {
        for (const std::string& text : texts)
            main->AddClipboardText(text);
    }

    std::vector<std::string> history() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < main->GetClipboardCount(); ++i)
            texts.push_back(*main->GetClipboardText(i));
        return texts;
    }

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

    TempDir dir;
    MemoryProfileStore profile;
    std::unique_ptr<app::CMain> main;
};

} // namespace testsupport
