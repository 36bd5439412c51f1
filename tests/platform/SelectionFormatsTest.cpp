// SPDX-License-Identifier: MIT
#include "platform/wayland/SelectionFormats.h"

#include <gtest/gtest.h>

namespace {

namespace formats = platform::wayland::formats;

// The choice follows a fixed ranking, not the order offered. The utf-8 plain type beats
// text/plain, and UTF8_STRING beats STRING. An empty string means no text type was offered, as
// with an image and HTML alone.
TEST(SelectionFormats, TheBestTextTypeAmongThoseOffered)
{
    const struct
    {
        std::vector<std::string> offered;
        std::string best;
    } cases[] = {
        {{"text/html", "text/plain", "text/plain;charset=utf-8"}, "text/plain;charset=utf-8"},
        {{"STRING", "UTF8_STRING"}, "UTF8_STRING"},
        {{"image/png", "STRING"}, "STRING"},
        {{"image/png", "text/html"}, ""},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formats::preferredText(c.offered), c.best);
}

TEST(SelectionFormats, StringIsLatin1AndTheOthersUtf8)
{
    // STRING bytes are read as Latin-1, so the single byte \xe9 becomes é. The other types are
    // read as UTF-8.
    EXPECT_EQ(formats::decodeText("STRING", QByteArray("caf\xe9")), "café");
    EXPECT_EQ(formats::decodeText("text/plain;charset=utf-8", QByteArray("café")), "café");
    EXPECT_EQ(formats::decodeText("UTF8_STRING", QByteArray("→")), "→");
}

// Different numbers give different marks. A mark and the password hint are not content, while
// every text type and an image are.
TEST(SelectionFormats, OurMarkIsUniqueForEachSourceAndNoContent)
{
    const std::string first = formats::ownMark(1);
    const std::string second = formats::ownMark(2);
    EXPECT_NE(first, second);
    EXPECT_TRUE(formats::isOwnMark(first));
    EXPECT_FALSE(formats::isContent(first));
    EXPECT_FALSE(formats::isContent(formats::kPasswordHint));
    for (const std::string& type : formats::textTypes()) {
        EXPECT_TRUE(formats::isContent(type)) << type;
        EXPECT_FALSE(formats::isOwnMark(type)) << type;
    }
    EXPECT_TRUE(formats::isContent("image/png"));
}

// Only the word itself counts, with or without a trailing newline. Other words and the empty value
// do not.
TEST(SelectionFormats, OnlyTheValueSecretMarksASecret)
{
    EXPECT_TRUE(formats::isSecret("secret"));
    EXPECT_TRUE(formats::isSecret("secret\n"));
    EXPECT_FALSE(formats::isSecret("public"));
    EXPECT_FALSE(formats::isSecret(""));
}

} // namespace
