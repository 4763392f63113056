/*
 * Forwards a word a device reported to the main window as a payload holding the device's key, the
 * command and the value.
 */
#include "devices/shared/ReportedWords.h"

#include "comm/CDevice.h"
#include "foundation/Messages.h"

#include <memory>

void PostReportedWord(CDevice& device, std::int32_t command, std::int32_t value)
{
    if (IDeviceHost* owner = device.GetOwner())
        owner->PostMessageToMainWnd(WM_DEVICE_WORD_REPORTED, 0,
                                    std::make_unique<CDeviceWordPayload>(device.GetKey(), command, value));
}
