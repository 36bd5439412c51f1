// SPDX-License-Identifier: MIT
#pragma once

namespace app {
class CMain;
}
namespace platform {
class Launcher;
}

namespace sourcelib {

// Makes the main window open the "Source library" sheet from the tray menu and the hot key.
// The launcher must outlive the run.
void setUpSourceLibrary(app::CMain& main, platform::Launcher& launcher);

} // namespace sourcelib
