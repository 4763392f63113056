#pragma once
// The program's own user interface installed, so that a device's questions (PIN, confirmations) run through the
// real dialogs that a test scripts, and the application-data folder (the wrong-PIN list) in a scratch folder. Make
// it before the model, which reads the folder's path when it starts; both are put back at the end.

#include "app/CProgramUserInterface.h"
#include "core/IUserInterface.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedEnvironment.h"

#include <filesystem>

class ProgramUiHome {
public:
    ProgramUiHome()
    {
        m_environment.Set("XDG_DATA_HOME", m_home.Path().string());
        m_previous = IUserInterface::Get();
        IUserInterface::Install(&m_ui);
    }
    ~ProgramUiHome()
    {
        IUserInterface::Install(m_previous);
        m_environment.Restore();
    }
    ProgramUiHome(const ProgramUiHome&) = delete;
    ProgramUiHome& operator=(const ProgramUiHome&) = delete;

    CProgramUserInterface& Ui() { return m_ui; }
    const std::filesystem::path& Home() const { return m_home.Path(); }

private:
    CScratchFolder m_home;
    ScopedEnvironment m_environment;
    CProgramUserInterface m_ui;
    IUserInterface* m_previous = nullptr;
};
