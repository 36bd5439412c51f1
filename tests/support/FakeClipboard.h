// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Clipboard.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// A clipboard in memory. Other applications are played by the test: appCopies() takes the
// clipboard as another application would, appPastes() fetches what is on it. Waits return
// at once with what has happened so far, since the test's applications act synchronously.
class FakeClipboard : public platform::Clipboard
{
public:
    enum class Owner
    {
        Nobody,
        Us,
        App
    };

    struct Write
    {
        std::string text;
        Content content;
        std::uint32_t eventTime; // the input time given for it (useEventTime)
    };
    // A paste fenced: the window its keys went to, and whether it had fetched the text then
    // (the keys had been sent).
    struct Fence
    {
        std::uint64_t window;
        bool afterFetch;
        bool operator==(const Fence&) const = default;
    };

    std::string text() override { return m_text; }
    bool setText(const std::string& text, Content content = Content::Plain) override
    {
        writes.push_back({text, content, eventTime});
        m_owner = Owner::Us;
        m_text = text;
        m_formats = {{"UTF8_STRING", QByteArray::fromStdString(text)}};
        m_fetched = false;
        emit ownerChanged(true);
        return true;
    }
    platform::ClipboardSnapshot save() override
    {
        platform::ClipboardSnapshot snapshot;
        snapshot.hadOwner = m_owner != Owner::Nobody;
        snapshot.formats = m_formats;
        snapshot.text = m_text;
        snapshot.complete = !ownerHangs;
        return snapshot;
    }
    bool restore(const platform::ClipboardSnapshot& snapshot) override
    {
        ++restores;
        m_fetched = false;
        if (!snapshot.hadOwner) {
            m_owner = Owner::Nobody;
            m_text.clear();
            m_formats.clear();
            return true;
        }
        m_owner = Owner::Us;
        m_text = snapshot.text;
        m_formats = snapshot.formats;
        emit ownerChanged(true);
        return true;
    }
    bool ownedByUs() const override { return m_owner == Owner::Us; }
    Serial foreignOwnerChanges() const override { return m_foreign; }
    bool waitForForeignOwner(Serial since, std::chrono::milliseconds) override
    {
        return m_foreign > since;
    }
    // The copy's timeout passes with no copy: its window is fenced, and the test's
    // application may copy late (lateCopy) before the window answers the fence.
    bool waitForCopy(Serial since, std::uint64_t window, std::chrono::milliseconds timeout,
                     std::chrono::milliseconds cap) override
    {
        if (m_foreign > since)
            return true;
        copyFences.push_back({window, timeout, cap});
        if (lateCopy)
            lateCopy();
        return m_foreign > since;
    }
    void useEventTime(std::uint32_t time) override { eventTime = time; }
    void fencePaste(std::uint64_t window) override { fences.push_back({window, m_fetched}); }
    bool waitForFetched(std::chrono::milliseconds, std::chrono::milliseconds) override
    {
        return m_fetched;
    }

    // Another application takes the clipboard with these formats (the text among them).
    void appCopies(const std::string& text,
                   std::vector<std::pair<std::string, QByteArray>> formats = {})
    {
        m_owner = Owner::App;
        m_text = text;
        m_formats =
            formats.empty()
                ? std::vector<std::pair<std::string, QByteArray>>{{"UTF8_STRING",
                                                                   QByteArray::fromStdString(text)}}
                : std::move(formats);
        ++m_foreign;
        emit ownerChanged(false);
    }
    // Another application pastes: fetches the text.
    std::string appPastes()
    {
        if (m_owner == Owner::Us)
            m_fetched = true;
        return m_text;
    }

    Owner owner() const { return m_owner; }
    const std::vector<std::pair<std::string, QByteArray>>& formats() const { return m_formats; }

    std::vector<Write> writes;
    std::vector<Fence> fences;
    // A copy fenced: the window its keys went to, its timeout and the cap of the fence.
    struct CopyFence
    {
        std::uint64_t window;
        std::chrono::milliseconds timeout;
        std::chrono::milliseconds cap;
        bool operator==(const CopyFence&) const = default;
    };
    std::vector<CopyFence> copyFences;
    // Played once a copy's timeout passed, before its window answers the fence.
    std::function<void()> lateCopy;
    int restores = 0;
    std::uint32_t eventTime = 0;
    // The owning application does not answer: a snapshot cannot be read whole.
    bool ownerHangs = false;

private:
    Owner m_owner = Owner::Nobody;
    std::string m_text;
    std::vector<std::pair<std::string, QByteArray>> m_formats;
    Serial m_foreign = 0;
    bool m_fetched = false;
};

} // namespace testsupport
