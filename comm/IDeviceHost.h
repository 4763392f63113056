#pragma once

#include "foundation/CParamValue.h"
#include "platform/CMessagePayload.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    // Applies values the device reported by itself (levels, meters) and has the views repaint what they move,
    // at once and as one report: the meters of the device's monitor tile too with tileMeters. Posts nothing, so
    // that a report costs one hand-off from the network thread and no more. UI thread only (where receive
    // handlers run).
    virtual void ApplyDeviceReport(std::int32_t deviceKey, std::vector<CParamValue> values, bool tileMeters) = 0;
    // The one door into the model for what a device holds: its reports, its answers, and a waiting message's block
    // taken again as the device will take it. `value` is taken as the device holds it and is not sent back; a value
    // the model already holds changes nothing. No link of the model's repeats it; the device's own links are the
    // caller's, channel by channel. False where the device's block refuses the value. UI thread only.
    virtual bool TakeDeviceValue(const CParamValue& value) = 0;
    // The one warning box (exclamation icon, OK only) for what a device
    // operation could not do. UI thread only.
    virtual void ShowDeviceWarning(const std::string& utf8Text) = 0;
    // Appends a line to the program's log. Any thread. Never pass a PIN, a
    // password or a lock code.
    virtual void WriteLogLine(const std::string& text) = 0;

protected:
    ~IDeviceHost() = default;
};
