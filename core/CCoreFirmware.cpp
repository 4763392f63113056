// The newest firmware file per family, looked up once at start.
#include "core/CCore.h"

#include "core/CFamilyRegistry.h"
#include "platform/CAppFolders.h"

void CCore::ScanFirmwareFolder()
{
    ScanFirmwareFolder(CAppFolders::ExecutableFolder() / "Firmware");
}

void CCore::ScanFirmwareFolder(const std::filesystem::path& folder)
{
    std::vector<std::pair<FamilyId, int>> keys;
    std::vector<CFirmwareTag> tags;
    for (const CFamilyTraits& family : CFamilyRegistry::Instance().GetFamilies()) {
        if (family.firmwareTag) {
            keys.emplace_back(family.familyId, 0);
            tags.push_back(*family.firmwareTag);
        }
        for (std::size_t n = 0; n < family.firmwareLines.size(); ++n) {
            keys.emplace_back(family.familyId, int(n) + 1);
            tags.push_back(family.firmwareLines[n]);
        }
    }
    // The result is read back by position, so newest[i] must be the entry for tags[i]. The map is
    // cleared first, so a rescan keeps no pair from an earlier one.
    const std::vector<CFirmwareEntry> newest = ::ScanFirmwareFolder(folder, tags);
    m_firmware.clear();
    for (std::size_t i = 0; i < keys.size(); ++i)
        m_firmware[keys[i]] = newest[i];
}

std::int32_t CCore::GetNewestFirmwareVersion(FamilyId familyId, int line) const
{
    const auto found = m_firmware.find({familyId, line});
    // A pair that was never scanned answers version 0, and its path lookup answers an empty path.
    return found != m_firmware.end() ? found->second.version : 0;
}

std::filesystem::path CCore::GetNewestFirmwarePath(FamilyId familyId, int line) const
{
    const auto found = m_firmware.find({familyId, line});
    return found != m_firmware.end() ? found->second.path : std::filesystem::path();
}
