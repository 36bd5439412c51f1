// SPDX-License-Identifier: MIT
// A browser's textarea as an editor for the end-to-end tests: a page whose title carries the
// textarea's value, so that the text is read back from the page itself without a copy.
#pragma once

#include "tests/support/FileText.h"
#include "tests/support/QuillerSteps.h"
#include "tests/support/XSession.h"

#include <optional>
#include <string>

namespace testsupport {

// The title is "v:" and the value through encodeURIComponent, so that line ends and
// non-ASCII text survive the window manager's title.
inline const char* const kTextareaPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>loading</title></head>
<body>
<textarea id="field" rows="12" cols="70"></textarea>
<script>
const field = document.getElementById('field');
function show() { document.title = 'v:' + encodeURIComponent(field.value); }
field.addEventListener('input', show);
field.focus();
show();
</script>
</body></html>
)";

// The value shown in a title the page made; nullopt for any other title.
inline std::optional<std::string> textareaValueOfTitle(const std::string& title)
{
    if (title.rfind("v:", 0) != 0)
        return std::nullopt;
    std::string value;
    for (std::size_t i = 2; i < title.size(); ++i) {
        const char c = title[i];
        if (c == ' ')
            break; // the browser's own suffix, if any
        if (c == '%' && i + 2 < title.size()) {
            value += static_cast<char>(std::stoi(title.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            value += c;
        }
    }
    return value;
}

// Starts the browser on the page (written to session's page.html) with a profile of its own;
// its window once the page shows its empty textarea, or nullopt.
inline std::optional<XWindow> startTextareaPage(XSession& session,
                                                std::unique_ptr<Process>& browser)
{
    const std::string page = session.file("page.html");
    writeFile(page, kTextareaPage);
    browser = session.launch(
        {"chromium", "--no-sandbox", "--user-data-dir=" + session.file("browser-profile"),
         "--no-first-run", "--no-default-browser-check", "--disable-gpu", "--disable-extensions",
         "--disable-sync", "--disable-background-networking", "--disable-component-update",
         "--password-store=basic", "--window-size=800,500", "--app=file://" + page},
        "chromium");
    if (!browser)
        return std::nullopt;
    return waitForWindow(
        session, "Chromium",
        [](const std::string& title) { return textareaValueOfTitle(title) == std::string(); },
        std::chrono::seconds(90));
}

} // namespace testsupport
