#include "devices/r7c/CR7CDevice.h"

bool CR7CDevice::HandleObjectMessage(std::int32_t /*command*/, std::int32_t /*length*/, const std::uint8_t* /*payload*/)
{
    return false;
}
