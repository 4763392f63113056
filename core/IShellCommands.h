#pragma once

// The shell commands that system properties run. The main window implements
// them; the model finds them behind its main window, and without such a
// window (a model run without a shell) the properties do nothing.
// UI thread only.
class IShellCommands {
public:
    virtual void OnFileSave() = 0;
    virtual void OnFileOpen() = 0;
    virtual void OnApplicationSettings() = 0;
    // The Device > Add pop-up at the cursor; the chosen model is added.
    virtual void ShowAddDeviceMenu() = 0;

protected:
    ~IShellCommands() = default;
};
