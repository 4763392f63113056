#include "devices/shared/FirmwareUpgradeCommand.h"

#include "comm/CDSPDevice.h"
#include "comm/CFirmwareFile.h"
#include "core/IFamilyHost.h"
#include "core/IUserInterface.h"

bool RunFirmwareUpgradeCommand(CDSPDevice& device, IFamilyHost* host, FamilyId familyId, std::int32_t& firmwareVersion)
{
    IUserInterface* ui = IUserInterface::Get();
    if (ui == nullptr || host == nullptr)
        return false;
    const std::int32_t key = device.GetKey();
    const bool completed = ui->RunFirmwareUpgrade(*host, key, host->GetNewestFirmwarePath(familyId));
    if (host->FindDevice(key) != &device)
        return false; // removed while the dialog was open
    // The device runs the new firmware only once the whole file went through.
    if (completed) {
        const std::uint32_t version = ReadFirmwareFileVersion(device.GetLastFirmwarePath());
        if (version != 0)
            firmwareVersion = std::int32_t(version);
    }
    return true;
}
