// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

namespace platform {
class ProfileStore;
}

namespace app {

class CMain;

// The application object: enters the program's data folder, opens the preferences store and
// creates the controller; InitInstance runs it and deletes it.
class CQuillerApp
{
public:
    CQuillerApp();
    ~CQuillerApp();
    CQuillerApp(const CQuillerApp&) = delete;
    CQuillerApp& operator=(const CQuillerApp&) = delete;

    // The controller, until InitInstance has run.
    CMain* GetMain() const { return m_main.get(); }
    // The program's whole run; returns the process's exit code.
    int InitInstance();

private:
    std::unique_ptr<platform::ProfileStore> m_profile;
    std::unique_ptr<CMain> m_main;
};

} // namespace app
