// SPDX-License-Identifier: MIT
#include "hotkeys/ui/SystemHook.h"

#include "hook/KeyboardProc.h"
#include "platform/KeyboardHookHost.h"
#include "platform/Logging.h"
#include "platform/MessageBox.h"
#include "platform/PrivateFile.h"

#include <filesystem>
#include <string_view>

namespace hotkeys::ui {

std::optional<HookHandle> SystemHook::install()
{
    const auto handle = m_host.install(&KeyboardProc);
    if (handle)
        applyChords();
    return handle;
}

void SystemHook::refresh()
{
    applyChords();
}

void SystemHook::applyChords()
{
    if (!m_chords)
        return;
    TerminalChords chords = m_chords();
    m_host.keepFromTerminals(std::move(chords.ctrlKeys), std::move(chords.userTerminals));
}

void SystemHook::remove(HookHandle handle)
{
    m_host.remove(handle);
}

void SystemHook::release()
{
    m_host.release();
}

std::optional<std::string> SystemHook::publishRecord(const hook::HookRecord& record,
                                                     const std::string& directory)
{
    const std::filesystem::path file = std::filesystem::path(directory) / hook::kRecordFile;
    // The file is a trace for the user; the hook reads the shared record. A link or another
    // user's file under its name is someone else's doing: it is left alone and the user told.
    const std::string_view bytes(reinterpret_cast<const char*>(&record), sizeof record);
    if (const auto refused = platform::writePrivateFile(file.string(), bytes)) {
        qCWarning(lcHook) << "the record file was not written:" << refused->c_str();
        platform::MessageBox::notice(
            QStringLiteral("Scrivlet did not write its record file: %1. The file was left as it "
                           "is; the hot keys work without it.")
                .arg(QString::fromStdString(*refused)));
    }
    std::string error;
    m_record = platform::SharedRecord::publish(hook::kRecordName, &record, sizeof record, error);
    if (!m_record)
        return error;
    return std::nullopt;
}

} // namespace hotkeys::ui
