// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class ProfileStore;
}

namespace hotkeys {
class HookBackend;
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
    // Called with the controller before it starts; see CMain::addSubsystemSetup.
    void addSubsystem(std::function<void(CMain&)> setup)
    {
        m_subsystems.push_back(std::move(setup));
    }
    CMain* GetMain() const { return m_main.get(); }
    // What installs the keyboard hook when the controller starts; none means no hook.
    void setHookBackend(hotkeys::HookBackend* backend) { m_hookBackend = backend; }

private:
    std::unique_ptr<platform::ProfileStore> m_profile;
    std::unique_ptr<CMain> m_main;
    std::vector<std::function<void(CMain&)>> m_subsystems;
    hotkeys::HookBackend* m_hookBackend = nullptr;
};

} // namespace app
