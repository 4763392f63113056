/*
 * Builds each row's text from the row's device and its channel index; a row without a device gives
 * an empty string.
 */
#include "panels/CChannelListControl.h"

#include "comm/CDevice.h"

std::string CChannelListControl::GetRowText(int32_t row) const
{
    CDevice* device = DeviceAt(row);
    if (device == nullptr)
        return std::string();
    return ChannelText(*device, m_rows->channels[std::size_t(row)]);
}

std::string CChannelListControl::ChannelText(CDevice& device, int32_t channel)
{
    return device.GetName() + " - " + device.GetChannelName(channel);
}
