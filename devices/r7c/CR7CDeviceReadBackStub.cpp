#include "devices/r7c/CR7CDevice.h"

// Stand-in until the read-back replies are handled: the replies a read asked for are counted, nothing is read.
bool CR7CDevice::HandleReadBackReply(std::int32_t command, std::int32_t, const std::uint8_t*)
{
    if (command != 177 && command != 179 && command != 181 && command != 183 && command != 185)
        return false;
    if (command != 185)
        OnBulkReply();
    return true;
}

bool CR7CDevice::HandleObjectMessage(std::int32_t, std::int32_t, const std::uint8_t*)
{
    return false;
}
