// SPDX-License-Identifier: MIT
#pragma once

#include "hotkeys/CompositorBindings.h"
#include "hotkeys/HookSwitch.h"
#include "hotkeys/SwayConfigBindings.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace base {
struct Preferences;
}

namespace hotkeys::ui {

// Runs commands in the compositor's configuration language (sway's IPC).
class CompositorCommands
{
public:
    virtual ~CompositorCommands() = default;
    // False with the reason in error when the compositor could not be reached.
    virtual bool run(const std::vector<std::string>& commands, std::string& error) = 0;
    // The text of the configuration the compositor runs with; nullopt with the reason when
    // it cannot tell.
    virtual std::optional<std::string> configuration(std::string& error) = 0;
};

// The compositor's commands over its IPC socket (SWAYSOCK); nullptr when there is none.
std::unique_ptr<CompositorCommands> swayCommands();

// Where the compositor holds the keys (Wayland), the hook is installed by binding each hot
// key's chord to `Quiller --hotkey NAME`: wrapped around the hook's own installation, the
// chords are bound while the hook is installed and taken back whenever it is removed (the
// tool disabled, a sheet open, an expansion running, the program ending). Without a way to
// bind them, the user is told once which lines to add to the compositor's configuration.
// A chord that the user's configuration binds to something else gets that binding back when
// it is taken back. The chords bound are written down in the journal file while they are
// bound, so that a run that was killed has its chords given back at the next start.
class CompositorHotKeys : public HookBackend
{
public:
    using Notice = std::function<void(const std::string& text)>;

    CompositorHotKeys(HookBackend& hook, const base::Preferences& preferences, std::string program,
                      std::unique_ptr<CompositorCommands> commands, Notice notice,
                      std::string journal = {});
    ~CompositorHotKeys() override;

    std::optional<HookHandle> install() override;
    void remove(HookHandle handle) override;
    void release() override { m_hook.release(); }
    // The hot keys changed in Properties: the chords bound now follow them.
    void refresh() override;

    const std::vector<CompositorBinding>& bound() const { return m_bound; }

    // The lines for the compositor's configuration that do what the binding would.
    static std::string configurationLines(const std::vector<CompositorBinding>& bindings,
                                          const std::string& program);

private:
    void bind();
    void unbind();
    void giveBackStaleChords();
    std::vector<ConfigBinding> userBindings();
    void writeJournal() const;

    HookBackend& m_hook;
    const base::Preferences& m_preferences;
    std::string m_program;
    std::unique_ptr<CompositorCommands> m_commands;
    Notice m_notice;
    std::string m_journal;
    std::vector<CompositorBinding> m_bound;
    std::vector<ConfigBinding> m_userBindings;
    bool m_journalRead = false;
    bool m_installed = false;
    bool m_told = false;
};

} // namespace hotkeys::ui
