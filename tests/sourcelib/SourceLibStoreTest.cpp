// SPDX-License-Identifier: MIT
#include "sourcelib/SourceLibStore.h"
#include "base/DataFile.h"
#include "base/Database.h"
#include "sourcelib/Languages.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using sourcelib::NewSource;
using sourcelib::SourceEntry;
using sourcelib::SourceLibStore;

// Each test gets a fresh data file in its own temporary folder. The store finds that file through
// a lambda.
class SourceLibStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(base::createDatabase(m_file).isOk()); }

    // Records a failed add, and returns -1 then, so the id checks fail instead of stopping.
    std::int64_t add(const NewSource& source)
    {
        const base::Result<std::int64_t> id = store.add(source);
        EXPECT_TRUE(id) << id.status().message();
        return id.valueOr(-1);
    }

    std::vector<SourceEntry> entries()
    {
        auto listed = store.list();
        EXPECT_TRUE(listed) << listed.status().message();
        std::vector<SourceEntry> all = listed.valueOr({});
        std::sort(all.begin(), all.end(), [](auto& a, auto& b) { return a.id < b.id; });
        return all;
    }

    testsupport::TempDir m_dir;
    std::string m_file = m_dir.file("qxdat.dbf");
    SourceLibStore store{[this] { return m_file; }};
};

// Every field is fixed except the path, and the file opens in the text editor.
NewSource source(const std::string& path)
{
    return {"C++", "util", "a list", path, sourcelib::kOpenWithTextEditor};
}

// check is static and needs no data file. Fields containing only a space count as filled because
// nothing is trimmed. The description is optional, and a bare file name is accepted as a path.
TEST(SourceCheck, RequiredFieldsAreCheckedInOrderAndNothingIsTrimmed)
{
    struct Case
    {
        NewSource source;
        std::string message; // empty: accepted
    };
    const std::vector<Case> cases{
        {{"", "", "", "", "txt"}, "Please select a language from the combo box."},
        {{"", "cat", "", "/a/b", "txt"}, "Please select a language from the combo box."},
        {{"C", "", "", "", "txt"}, "Please select a category."},
        {{"C", "", "", "/a/b", "txt"}, "Please select a category."},
        {{"C", "cat", "desc", "", "txt"}, "Please select a file."},
        {{" ", " ", "", " ", "txt"}, ""},
        {{"C", "cat", "", "list.cpp", "assoc_app"}, ""},
    };
    for (const Case& c : cases) {
        const base::Status status = SourceLibStore::check(c.source);
        EXPECT_EQ(status.isOk() ? std::string() : status.message(), c.message);
    }
}

// The limits are 20, 30, 120 and 4096 bytes, and 30 for the file name. The fitting path is 1 +
// 4064 + 1 + 30 = 4096. Each refused case is one byte over, including "/src/" plus a 31-character
// name inside a short path.
TEST(SourceCheck, EveryColumnWidthIsCheckedTheFileNameIncluded)
{
    const std::string name30(30, 'f');
    const NewSource fits{std::string(20, 'l'), std::string(30, 'c'), std::string(120, 'd'),
                         "/" + std::string(4064, 'p') + "/" + name30, "txt"};
    ASSERT_EQ(fits.path.size(), 4096u);
    EXPECT_TRUE(SourceLibStore::check(fits).isOk());

    struct Case
    {
        const char* field;
        NewSource source;
    };
    const std::vector<Case> tooLong{
        {"language", {fits.language + "x", fits.category, fits.description, fits.path, "txt"}},
        {"category", {fits.language, fits.category + "x", fits.description, fits.path, "txt"}},
        {"description", {fits.language, fits.category, fits.description + "x", fits.path, "txt"}},
        {"file path", {fits.language, fits.category, fits.description, fits.path + "x", "txt"}},
        {"file name",
         {fits.language, fits.category, fits.description, "/src/" + name30 + "x", "txt"}},
    };
    for (const Case& c : tooLong) {
        const base::Status status = SourceLibStore::check(c.source);
        ASSERT_FALSE(status.isOk()) << c.field;
        // rfind from position 0 returns 0 only when the message starts with this text.
        EXPECT_EQ(status.message().rfind(std::string("The ") + c.field + " holds at most", 0), 0u)
            << status.message();
    }
}

// Removing id 2 leaves a gap that is not filled, so the next id is 5. Removing 5 and 4 leaves 3 as
// the largest id, so the next add gets 4.
TEST_F(SourceLibStoreTest, IdsStartAtZeroAndOnlyTheLargestIsReused)
{
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(add(source("/src/f" + std::to_string(i))), i);
    ASSERT_TRUE(store.remove(2).isOk());
    EXPECT_EQ(add(source("/src/f5")), 5);
    ASSERT_TRUE(store.remove(5).isOk());
    ASSERT_TRUE(store.remove(4).isOk());
    EXPECT_EQ(add(source("/src/again")), 4);
}

// The file name is the part after the last slash: "/top.c" gives "top.c", and a bare name is its
// own file name. The quotes must come back unchanged.
TEST_F(SourceLibStoreTest, RowsAreStoredAsTypedWithTheFileNameFromThePath)
{
    add({"Fortran 77", "num'erics", "", "/src/util/list.cpp", "txt"});
    add({"C", "o'brien", "it's a 'quoted' \"text\"", "list.cpp", "assoc_app"});
    add({"C", "root", "d", "/top.c", "txt"});
    const auto all = entries();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].language, "Fortran 77");
    EXPECT_EQ(all[0].category, "num'erics");
    EXPECT_EQ(all[0].description, "");
    EXPECT_EQ(all[0].fileName, "list.cpp");
    EXPECT_EQ(all[0].openWith, "txt");
    EXPECT_EQ(all[1].fileName, "list.cpp");
    EXPECT_EQ(all[1].category, "o'brien");
    EXPECT_EQ(all[1].description, "it's a 'quoted' \"text\"");
    EXPECT_EQ(all[1].openWith, "assoc_app");
    EXPECT_EQ(all[2].fileName, "top.c");

    // Reads the raw column for id 0 straight from the database, beyond what list() can show.
    auto db = base::Database::open(m_file);
    ASSERT_TRUE(db);
    bool descriptionIsNull = true;
    ASSERT_TRUE(
        db->query("select l_desc from SourceLib where l_id=0", {}, [&](const base::SqlRow& r) {
              descriptionIsNull = r.isNull(0);
          }).isOk());
    EXPECT_FALSE(descriptionIsNull) << "an empty description is an empty text";
}

// "/a/" followed by 40 n's makes a 40-byte file name, over the 30 limit. Neither refused row
// reaches the table.
TEST_F(SourceLibStoreTest, ARefusedRowStoresNothing)
{
    const auto noLanguage = store.add({"", "c", "", "/a/b", "txt"});
    EXPECT_FALSE(noLanguage);
    EXPECT_EQ(noLanguage.status().message(), "Please select a language from the combo box.");
    EXPECT_FALSE(store.add({"C", "c", "", "/a/" + std::string(40, 'n'), "txt"}).status().isOk());
    EXPECT_TRUE(entries().empty());
}

// find returns success with an empty optional for a removed id, so a missing row is told apart
// from a failed query.
TEST_F(SourceLibStoreTest, RemovingOneEntryLeavesTheOthersAndTheirIds)
{
    for (int i = 0; i < 5; ++i)
        add(source("/src/f" + std::to_string(i)));
    ASSERT_TRUE(store.remove(3).isOk());
    std::vector<base::RowId> ids;
    for (const SourceEntry& e : entries())
        ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<base::RowId>{0, 1, 2, 4}));
    const auto three = store.find(3);
    ASSERT_TRUE(three) << three.status().message();
    EXPECT_FALSE(three.value().has_value());
    const auto four = store.find(4);
    ASSERT_TRUE(four) << four.status().message();
    ASSERT_TRUE(four.value().has_value());
    EXPECT_EQ(four.value()->path, "/src/f4");

    ASSERT_TRUE(store.removeAll().isOk());
    EXPECT_TRUE(entries().empty());
}

// The known languages come in ascending order, and "Other" is always last.
TEST(Languages, KnownLanguagesAscendingThenOtherLast)
{
    const std::vector<std::string> expected{
        "C",      "C++",  "Delphi",       "Document", "Java",         "MFC",
        "Pascal", "Perl", "PowerBuilder", "SQL",      "Visual basic", "Other"};
    EXPECT_EQ(sourcelib::languageChoices(), expected);
}

} // namespace
