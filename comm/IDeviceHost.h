#pragma once

#include "platform/CMessagePayload.h"
#include "platform/WinTypes.h"

#include <memory>
#include <string>

// What a device needs of the model that holds it. The model implements it;
// comm/ never sees the model itself.
class IDeviceHost {
public:
    // Posts to the main window; false when the message was dropped (no
    // window). The parameters carry plain values only. Any thread.
    virtual bool PostMessageToMainWnd(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) = 0;
    // The same with a record that the main window owns from the call on,
    // whether the post is taken or refused. Any thread.
    virtual bool PostMessageToMainWnd(UINT message, WPARAM wParam, std::unique_ptr<CMessagePayload> payload) = 0;
    // The one warning box (exclamation icon, OK only) for what a device
    // operation could not do. UI thread only.
    virtual void ShowDeviceWarning(const std::string& utf8Text) = 0;
    // Appends a line to the program's log. Any thread. Never pass a PIN, a
    // password or a lock code.
    virtual void WriteLogLine(const std::string& text) = 0;

protected:
    ~IDeviceHost() = default;
};
