#pragma once

#include "platform/WinTypes.h"

#include <string>

// What a device needs of the model that holds it. The model implements it;
// comm/ never sees the model itself.
class IDeviceHost
{
public:
    // Posts to the main window; false when the message was dropped (no
    // window), so that the caller still owns any heap record in it. Any thread.
    virtual bool PostMessageToMainWnd(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) = 0;
    // The one warning box (exclamation icon, OK only) for what a device
    // operation could not do. UI thread only.
    virtual void ShowDeviceWarning(const std::string& utf8Text) = 0;
    // Appends a line to the program's log. Any thread. Never pass a PIN, a
    // password or a lock code.
    virtual void WriteLogLine(const std::string& text) = 0;

protected:
    ~IDeviceHost() = default;
};
