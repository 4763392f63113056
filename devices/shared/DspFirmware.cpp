/*
 * Capability checks on the firmware versions that devices report.
 */
#include "devices/shared/DspFirmware.h"

bool TakesLockedSettings(std::int32_t firmwareVersion)
{
    // A negative report becomes a very large unsigned value, so it passes this test.
    const auto version = std::uint32_t(firmwareVersion);
    return version == 0 || version > 100120;
}

bool TakesFirConfiguration(std::int32_t firmwareVersion)
{
    return std::uint32_t(firmwareVersion) > 100169;
}
