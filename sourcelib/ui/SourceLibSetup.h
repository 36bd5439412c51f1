// SPDX-License-Identifier: MIT
#pragma once

namespace host {
class SubsystemHost;
}
namespace platform {
class Launcher;
}

namespace sourcelib {

// Makes the shell open the "Source library" sheet from the tray menu and the hot key.
// The launcher must outlive the run.
void setUpSourceLibrary(host::SubsystemHost& host, platform::Launcher& launcher);

} // namespace sourcelib
