// SPDX-License-Identifier: MIT
#include "hotkeys/ui/CompositorHotKeys.h"

#include "platform/Logging.h"
#include "platform/SwayIpc.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace hotkeys::ui {
namespace {

// Holds only the socket path; each method opens its own connection and reports any failure through
// the error out-parameter.
class SwayCommands : public CompositorCommands
{
public:
    explicit SwayCommands(std::string socket) : m_socket(std::move(socket)) {}

    // Returns false only when the connection or the batch as a whole fails; a command the
    // compositor refuses is logged but the batch still counts as run, so callers keep it as bound.
    bool run(const std::vector<std::string>& commands, std::string& error) override
    {
        // A connection per batch: the compositor may have restarted in between.
        auto connection = platform::swayipc::Connection::open(m_socket, error);
        if (!connection)
            return false;
        const auto results = connection->run(commands, error);
        if (!results)
            return false;
        // Results are matched to commands by position: the i-th result is logged with the i-th
        // command's text.
        for (std::size_t i = 0; i < results->size(); ++i) {
            if (!(*results)[i].success)
                qCWarning(lcHook) << "the compositor refused" << commands[i].c_str() << ":"
                                  << (*results)[i].error.c_str();
        }
        return true;
    }

    // Asks for the running configuration with a two-second timeout and takes the "config" string
    // out of the JSON reply.
    std::optional<std::string> configuration(std::string& error) override
    {
        auto connection = platform::swayipc::Connection::open(m_socket, error);
        if (!connection)
            return std::nullopt;
        const auto answer =
            connection->request(platform::swayipc::GetConfig, {}, std::chrono::seconds(2), error);
        if (!answer)
            return std::nullopt;
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromStdString(answer->payload));
        const QJsonValue text = document.object().value(QStringLiteral("config"));
        // A reply that is not JSON, or has no string "config" field, gives an error that carries
        // the raw payload.
        if (!text.isString()) {
            error = "the compositor's answer holds no configuration: " + answer->payload;
            return std::nullopt;
        }
        return text.toString().toStdString();
    }

private:
    std::string m_socket;
};

} // namespace

// An unset or empty SWAYSOCK gives nullptr; CompositorHotKeys then has no commands and only tells
// the user which lines to add.
std::unique_ptr<CompositorCommands> swayCommands()
{
    const QByteArray socket = qgetenv("SWAYSOCK");
    if (socket.isEmpty())
        return nullptr;
    return std::make_unique<SwayCommands>(socket.toStdString());
}

CompositorHotKeys::CompositorHotKeys(HookBackend& hook, const base::Preferences& preferences,
                                     std::string program,
                                     std::unique_ptr<CompositorCommands> commands, Notice notice,
                                     std::string journal)
    : m_hook(hook), m_preferences(preferences), m_program(std::move(program)),
      m_commands(std::move(commands)), m_notice(std::move(notice)), m_journal(std::move(journal))
{
}

CompositorHotKeys::~CompositorHotKeys()
{
    // Takes the chords back so that none stay bound to a program that has ended.
    unbind();
}

std::optional<HookHandle> CompositorHotKeys::install()
{
    const std::optional<HookHandle> handle = m_hook.install();
    // Kept so that refresh rebinds only while the wrapped hook is installed.
    m_installed = handle.has_value();
    if (m_installed)
        bind();
    return handle;
}

void CompositorHotKeys::remove(HookHandle handle)
{
    unbind();
    // Cleared so that a refresh between now and the next install binds nothing.
    m_installed = false;
    m_hook.remove(handle);
}

void CompositorHotKeys::refresh()
{
    // While removed nothing is bound; the next install binds whatever the preferences hold by
    // then.
    if (!m_installed)
        return;
    // Unbinding first gives back the chords dropped from the preferences before the current ones
    // are bound again.
    unbind();
    bind();
}

void CompositorHotKeys::bind()
{
    const std::vector<CompositorBinding> wanted = compositorBindings(m_preferences);
    if (!m_commands) {
        // m_told limits the notice to one per object, and no notice is given when no hot key has a
        // chord.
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
    // Runs its work only on the first bind, so a killed run's chords are given back before this
    // run binds its own.
    giveBackStaleChords();
    // Read each time: the user may have changed the configuration and reloaded it since.
    m_userBindings = userBindings();
    // All chords go to the compositor as one batch, one bind command per wanted chord.
    std::vector<std::string> commands;
    for (const CompositorBinding& binding : wanted) {
        commands.push_back(bindCommand(binding, m_program));
        // The user's binding is only logged here; m_userBindings keeps it so unbind can restore
        // it.
        if (const auto own = replacedBinding(binding, m_userBindings))
            qCInfo(lcHook).noquote()
                << "the chord" << binding.combo.c_str() << "is the user's:" << own->command.c_str()
                << "- given back when ours is taken back";
    }
    // Written before the chords are bound: a run killed right after still gives them back.
    m_bound = wanted;
    writeJournal();
    std::string error;
    if (!m_commands->run(commands, error)) {
        qCWarning(lcHook) << "cannot bind the hot keys:" << error.c_str();
        // Nothing was bound, so the journal is written empty, which removes the file.
        m_bound.clear();
        writeJournal();
        return;
    }
    qCInfo(lcHook) << "bound" << m_bound.size() << "hot key chords with the compositor";
}

std::vector<ConfigBinding> CompositorHotKeys::userBindings()
{
    std::string error;
    const std::optional<std::string> text = m_commands->configuration(error);
    // An unreadable configuration gives an empty list, so no user binding is restored for any
    // chord.
    if (!text) {
        qCWarning(lcHook) << "cannot read the compositor's configuration; chords bound there "
                             "are not given back:"
                          << error.c_str();
        return {};
    }
    return defaultModeBindings(*text);
}

void CompositorHotKeys::giveBackStaleChords()
{
    // std::exchange sets m_journalRead and returns its old value, so the journal is read at most
    // once per object, even when the path is empty or the file is missing.
    if (std::exchange(m_journalRead, true) || m_journal.empty())
        return;
    std::ifstream in(m_journal);
    if (!in)
        return;
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<CompositorBinding> stale = parseJournal(text.str());
    if (stale.empty())
        return;
    // A run that was killed left its chords bound to a program that is gone.
    const std::vector<ConfigBinding> user = userBindings();
    std::vector<std::string> commands;
    for (const CompositorBinding& binding : stale)
        commands.push_back(restoreCommand(binding, user));
    std::string error;
    // The journal is left as it is here; the bind that follows rewrites or removes it.
    if (m_commands->run(commands, error))
        qCInfo(lcHook) << "gave back" << stale.size() << "chords that an earlier run left bound";
    else
        qCWarning(lcHook) << "cannot give back the chords an earlier run left bound:"
                          << error.c_str();
}

void CompositorHotKeys::writeJournal() const
{
    // An empty path turns the journal off entirely.
    if (m_journal.empty())
        return;
    std::error_code ec;
    if (m_bound.empty()) {
        // ec swallows the error, so a file that is already gone is not reported.
        std::filesystem::remove(m_journal, ec);
        return;
    }
    // Truncated so that the file lists exactly the chords bound now.
    std::ofstream out(m_journal, std::ios::trunc);
    out << journalText(m_bound);
    if (!out.flush())
        qCWarning(lcHook) << "cannot write" << m_journal.c_str();
}

void CompositorHotKeys::unbind()
{
    // With nothing bound, or no compositor commands, there is nothing to take back.
    if (m_bound.empty() || !m_commands)
        return;
    std::vector<std::string> commands;
    for (const CompositorBinding& binding : m_bound)
        commands.push_back(restoreCommand(binding, m_userBindings));
    std::string error;
    if (!m_commands->run(commands, error)) {
        // The journal stays: the next start gives them back.
        qCWarning(lcHook) << "cannot take the hot key chords back:" << error.c_str();
        m_bound.clear();
        return;
    }
    qCInfo(lcHook) << "took" << m_bound.size() << "hot key chords back from the compositor";
    m_bound.clear();
    // m_bound is empty now, so this removes the journal file.
    writeJournal();
}

std::string CompositorHotKeys::configurationLines(const std::vector<CompositorBinding>& bindings,
                                                  const std::string& program)
{
    std::string lines;
    // One bind command per line, each ending in a newline; no bindings give an empty string.
    for (const CompositorBinding& binding : bindings)
        lines += bindCommand(binding, program) + "\n";
    return lines;
}

} // namespace hotkeys::ui
