// SPDX-License-Identifier: MIT
#include "hotkeys/ui/CompositorHotKeys.h"

#include "platform/Logging.h"
#include "platform/SwayIpc.h"

#include <QtGlobal>

namespace hotkeys::ui {
namespace {

class SwayCommands : public CompositorCommands
{
public:
    explicit SwayCommands(std::string socket) : m_socket(std::move(socket)) {}

    bool run(const std::vector<std::string>& commands, std::string& error) override
    {
        // A connection per batch: the compositor may have restarted in between.
        auto connection = platform::swayipc::Connection::open(m_socket, error);
        if (!connection)
            return false;
        const auto results = connection->run(commands, error);
        if (!results)
            return false;
        for (std::size_t i = 0; i < results->size(); ++i) {
            if (!(*results)[i].success)
                qCWarning(lcHook) << "the compositor refused" << commands[i].c_str() << ":"
                                  << (*results)[i].error.c_str();
        }
        return true;
    }

private:
    std::string m_socket;
};

} // namespace

std::unique_ptr<CompositorCommands> swayCommands()
{
    const QByteArray socket = qgetenv("SWAYSOCK");
    if (socket.isEmpty())
        return nullptr;
    return std::make_unique<SwayCommands>(socket.toStdString());
}

CompositorHotKeys::CompositorHotKeys(HookBackend& hook, const base::Preferences& preferences,
                                     std::string program,
                                     std::unique_ptr<CompositorCommands> commands, Notice notice)
    : m_hook(hook), m_preferences(preferences), m_program(std::move(program)),
      m_commands(std::move(commands)), m_notice(std::move(notice))
{
}

CompositorHotKeys::~CompositorHotKeys()
{
    unbind();
}

std::optional<HookHandle> CompositorHotKeys::install()
{
    const std::optional<HookHandle> handle = m_hook.install();
    m_installed = handle.has_value();
    if (m_installed)
        bind();
    return handle;
}

void CompositorHotKeys::remove(HookHandle handle)
{
    unbind();
    m_installed = false;
    m_hook.remove(handle);
}

void CompositorHotKeys::refresh()
{
    if (!m_installed)
        return;
    unbind();
    bind();
}

void CompositorHotKeys::bind()
{
    const std::vector<CompositorBinding> wanted = compositorBindings(m_preferences);
    if (!m_commands) {
        if (!m_told && !wanted.empty()) {
            m_told = true;
            const std::string lines = configurationLines(wanted, m_program);
            qCWarning(lcHook).noquote()
                << "the compositor offers no way to bind the hot keys; lines for its "
                   "configuration:\n"
                << lines.c_str();
            if (m_notice)
                m_notice(lines);
        }
        return;
    }
    std::vector<std::string> commands;
    for (const CompositorBinding& binding : wanted)
        commands.push_back(bindCommand(binding, m_program));
    std::string error;
    if (!m_commands->run(commands, error)) {
        qCWarning(lcHook) << "cannot bind the hot keys:" << error.c_str();
        return;
    }
    m_bound = wanted;
    qCInfo(lcHook) << "bound" << m_bound.size() << "hot key chords with the compositor";
}

void CompositorHotKeys::unbind()
{
    if (m_bound.empty() || !m_commands)
        return;
    std::vector<std::string> commands;
    for (const CompositorBinding& binding : m_bound)
        commands.push_back(unbindCommand(binding));
    std::string error;
    if (!m_commands->run(commands, error))
        qCWarning(lcHook) << "cannot take the hot key chords back:" << error.c_str();
    else
        qCInfo(lcHook) << "took" << m_bound.size() << "hot key chords back from the compositor";
    m_bound.clear();
}

std::string CompositorHotKeys::configurationLines(const std::vector<CompositorBinding>& bindings,
                                                  const std::string& program)
{
    std::string lines;
    for (const CompositorBinding& binding : bindings)
        lines += bindCommand(binding, program) + "\n";
    return lines;
}

} // namespace hotkeys::ui
