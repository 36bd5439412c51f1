// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

namespace platform {
class ProfileStore;
}

namespace app {

class CMain;

// The application object: creates the controller, runs it and deletes it.
class CQuillerApp
{
public:
    CQuillerApp();
    ~CQuillerApp();

    // The program's whole life; returns the process's exit code.
    int InitInstance();
    CMain* GetMain() const { return m_main.get(); }

private:
    std::unique_ptr<platform::ProfileStore> m_profile;
    std::unique_ptr<CMain> m_main;
};

} // namespace app
