// SPDX-License-Identifier: MIT
#pragma once

namespace host {
class SubsystemHost;
}
namespace platform {
class Launcher;
}

namespace environments {

// Makes the shell open the "Environments" sheet from the tray menu and the hot key.
// The launcher must outlive the run.
void setUpEnvironments(host::SubsystemHost& host, platform::Launcher& launcher);

} // namespace environments
