/*
 * Supplies each list row's text as its device's name, empty when there is no device.
 */
#include "panels/CDeviceListControl.h"

#include "comm/CDevice.h"

std::string CDeviceListControl::GetRowText(int32_t row) const
{
    const CDevice* device = DeviceAt(row);
    return device != nullptr ? device->GetName() : std::string();
}
