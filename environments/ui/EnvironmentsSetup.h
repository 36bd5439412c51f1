// SPDX-License-Identifier: MIT
#pragma once

namespace app {
class CMain;
}
namespace platform {
class Launcher;
}

namespace environments {

// Makes the main window open the "Environments" sheet from the tray menu and the hot key.
// The launcher must outlive the run.
void setUpEnvironments(app::CMain& main, platform::Launcher& launcher);

} // namespace environments
