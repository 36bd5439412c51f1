// SPDX-License-Identifier: MIT
// The walk through the placeholders as a user types it into an editor or a text field, and
// the text it leaves. The shortcuts it uses: "pc" <p>#{cursor}</p>, "sq" select * from t
// where id = '#{clipboard}', "td" #{date:yyyy-MM-dd}.
#pragma once

#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>

namespace testsupport {

// Today as "yyyy-MM-dd" in local time.
inline std::string today()
{
    const std::time_t now = std::time(nullptr);
    char text[16] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&now));
    return text;
}

// "pc" expanded on the known-word path and "X" typed where the caret was left (afterX may
// check it); then, after the caret moved, "sq" (asked from the application with a copy) and
// "td". pressHotKey presses the hot key and waits until the resolution is done.
inline void typePlaceholderWalk(XSession& session, const std::function<void()>& pressHotKey,
                                const std::function<void()>& afterX = {})
{
    ASSERT_TRUE(session.type("pc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    ASSERT_TRUE(session.type("X"));
    if (afterX) {
        ASSERT_NO_FATAL_FAILURE(afterX());
    }
    session.key("End");
    ASSERT_TRUE(session.type(" sq"));
    session.key("Left");
    session.key("Right");
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    ASSERT_TRUE(session.type(" td"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
}

// What the walk leaves, with the user's clipboard holding key.
inline std::string placeholderWalkText(const std::string& key)
{
    return "<p>X</p> select * from t where id = '" + key + "' " + today();
}

} // namespace testsupport
