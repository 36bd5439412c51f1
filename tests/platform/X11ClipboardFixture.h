// SPDX-License-Identifier: MIT
// What the CLIPBOARD tests against other X clients share: a private server, our clipboard on
// it, and other applications (xclip) that copy and paste.
#pragma once

#include "platform/Clipboard.h"
#include "tests/support/FileText.h"
#include "tests/support/QuillerSteps.h"
#include "tests/support/XSession.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace testsupport {

class X11ClipboardTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "platform_x11_clipboard";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }

    void SetUp() override
    {
        ASSERT_TRUE(session.ready()) << session.why();
        ::setenv("DISPLAY", session.display().c_str(), 1);
        clipboard = platform::createClipboard();
    }

    // Another application owns the clipboard with these bytes under one target.
    void otherCopies(const std::string& bytes, const std::string& target = "UTF8_STRING")
    {
        const std::string path = session.file("other-" + std::to_string(++files));
        std::ofstream(path, std::ios::binary) << bytes;
        owners.push_back(session.launch(
            {"xclip", "-quiet", "-selection", "clipboard", "-t", target, "-i", path}, "xclip-in"));
        // We read every new content too, at once: an owner that serves one large transfer at
        // a time (xclip) drops a paste that comes meanwhile, which is then asked again.
        ASSERT_TRUE(XSession::waitUntil(
            [&] {
                return !clipboard->ownedByUs() &&
                       pastedAs(session, target, std::chrono::seconds(4)) == bytes;
            },
            std::chrono::seconds(40)))
            << "another application could not take the clipboard";
    }

    // What another application pastes for that target; nullopt when it gets nothing.
    std::optional<std::string> pasted(const std::string& target = "UTF8_STRING")
    {
        return pastedAs(session, target, std::chrono::seconds(20));
    }

    XSession session;
    std::unique_ptr<platform::Clipboard> clipboard;
    std::vector<std::unique_ptr<Process>> owners;
    int files = 0;
};

} // namespace testsupport
