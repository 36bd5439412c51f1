// SPDX-License-Identifier: MIT
#include "shortcuts/ui/SystemHook.h"

#include "hook/KeyboardProc.h"
#include "platform/KeyboardHookHost.h"
#include "platform/Logging.h"

#include <filesystem>
#include <fstream>

namespace shortcuts {

std::optional<app::HookHandle> SystemHook::install()
{
    return m_host.install(&KeyboardProc);
}

void SystemHook::remove(app::HookHandle handle)
{
    m_host.remove(handle);
}

std::optional<std::string> SystemHook::publishRecord(const hook::HookRecord& record,
                                                     const std::string& directory)
{
    // The trace goes to kRecordFile inside directory, replacing any earlier one.
    const std::filesystem::path file = std::filesystem::path(directory) / hook::kRecordFile;
    {
        // The file is a trace for the user; the hook reads the shared record.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        // Written as raw bytes, so the file holds HookRecord's in-memory layout.
        out.write(reinterpret_cast<const char*>(&record), sizeof record);
        // A failed write is only logged and does not stop the publish below.
        if (!out)
            qCWarning(lcHook) << "cannot write" << file.c_str();
    }
    std::string error;
    m_record = platform::SharedRecord::publish(hook::kRecordName, &record, sizeof record, error);
    // m_record keeps the published record; if publishing fails, its error text is returned, and
    // nullopt means success.
    if (!m_record)
        return error;
    return std::nullopt;
}

} // namespace shortcuts
