// SPDX-License-Identifier: MIT
// The desktop's clipboard on a wlroots compositor, through its data-control protocol: a
// thread of the clipboard's own dispatches the selection's events on a queue of its own,
// hands our content to the programs that ask for it (each transfer on a thread of its own),
// and follows every change of owner. Reading another program's content happens on the
// caller's thread, through pipes, within Clipboard::kReadDeadline.
#pragma once

#include "platform/Clipboard.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct wl_display;
struct wl_event_queue;
struct wl_seat;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_source_v1;
struct zwlr_data_control_offer_v1;

namespace platform::wayland {

class Display;

class DataControlClipboard : public Clipboard
{
public:
    using Clock = std::chrono::steady_clock;
    // How long a program that takes our content may stall before the transfer is dropped.
    static constexpr std::chrono::milliseconds kWriteStall{5000};
    // How long taking the selection may take before it counts as failed.
    static constexpr std::chrono::milliseconds kOwnTimeout{2000};

    DataControlClipboard(std::shared_ptr<Display> display, Selection selection);
    ~DataControlClipboard() override;

    // False when the compositor offers no data control (for PRIMARY: of version 2).
    bool ready() const { return m_device != nullptr; }
    const std::string& why() const { return m_why; }

    std::string text() override;
    bool markedSecret() override;
    ClipboardText read() override;
    bool setText(const std::string& text,
                 Clipboard::Content content = Clipboard::Content::Plain) override;
    ClipboardSnapshot save() override;
    bool restore(const ClipboardSnapshot& snapshot) override;
    bool ownedByUs() const override;
    Serial foreignOwnerChanges() const override;
    bool waitForForeignOwner(Serial since, std::chrono::milliseconds timeout) override;
    bool waitForFetched(std::chrono::milliseconds quiet,
                        std::chrono::milliseconds timeout) override;
    bool everyChangeIsACopy() const override { return true; }

    // The protocol's events (called by its listeners on the serving thread).
    void onDataOffer(zwlr_data_control_offer_v1* offer);
    void onOfferType(zwlr_data_control_offer_v1* offer, const char* type);
    void onSelection(zwlr_data_control_offer_v1* offer, bool primary);
    void onFinished();
    void onSend(zwlr_data_control_source_v1* source, const char* type, int fd);
    void onCancelled(zwlr_data_control_source_v1* source);

private:
    // What we offer: each type with its bytes.
    struct Offered
    {
        std::vector<std::pair<std::string, QByteArray>> formats;
        std::string text;
    };
    // The selection as last announced.
    struct Current
    {
        zwlr_data_control_offer_v1* offer = nullptr;
        std::vector<std::string> types;
        // Our own source's: its content.
        std::shared_ptr<const Offered> own;
        // Counts the selections announced.
        std::uint64_t number = 0;
    };

    bool setUp(Selection selection);
    void serve();
    void post(std::function<void()> command);
    void wake();
    bool own(std::shared_ptr<const Offered> content);
    bool disown();
    // The current foreign offer's types and its number; false when the selection is ours or
    // empty.
    bool foreignTypes(std::vector<std::string>& types, std::uint64_t& number) const;
    // Starts reading these types of the foreign offer with this number: a pipe for each (-1
    // where none could be made). Empty when the selection changed since.
    std::vector<int> receive(std::uint64_t number, const std::vector<std::string>& types);
    std::shared_ptr<const Offered> ownContent() const;
    std::string report(bool tooLarge, Clock::time_point start) const;

    std::shared_ptr<Display> m_display;
    Selection m_selection;
    std::string m_why;
    wl_display* m_wl = nullptr;
    wl_event_queue* m_queue = nullptr;
    wl_seat* m_seat = nullptr;
    std::uint32_t m_managerVersion = 0;
    zwlr_data_control_manager_v1* m_manager = nullptr;
    zwlr_data_control_device_v1* m_device = nullptr;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;

    // Guards what follows, and every request on the offers (they are destroyed under it).
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_commands;
    bool m_stop = false;
    bool m_started = false;
    // Offers announced and not yet named as the selection, with their types.
    std::map<zwlr_data_control_offer_v1*, std::vector<std::string>> m_announced;
    Current m_current;
    // Our live sources, each with its content, its mark and the request that offered it.
    struct Source
    {
        std::shared_ptr<const Offered> content;
        std::string mark;
        std::uint64_t request = 0;
    };
    std::map<zwlr_data_control_source_v1*, Source> m_sources;
    bool m_owned = false;
    std::uint64_t m_ownRequests = 0;
    std::uint64_t m_ownAcks = 0;
    Serial m_foreignChanges = 0;
    // Requests of our content since we last offered it.
    int m_fetches = 0;
    Clock::time_point m_lastFetch;
};

} // namespace platform::wayland
