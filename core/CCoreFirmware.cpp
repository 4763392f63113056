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
    std::vector<FamilyId> families;
    std::vector<CFirmwareTag> tags;
    for (const CFamilyTraits& family : CFamilyRegistry::Instance().GetFamilies())
        if (family.firmwareTag) {
            families.push_back(family.familyId);
            tags.push_back(*family.firmwareTag);
        }
    const std::vector<CFirmwareEntry> newest = ::ScanFirmwareFolder(folder, tags);
    m_firmware.clear();
    for (std::size_t i = 0; i < families.size(); ++i)
        m_firmware[families[i]] = newest[i];
}

std::int32_t CCore::GetNewestFirmwareVersion(FamilyId familyId) const
{
    const auto found = m_firmware.find(familyId);
    return found != m_firmware.end() ? found->second.version : 0;
}

std::filesystem::path CCore::GetNewestFirmwarePath(FamilyId familyId) const
{
    const auto found = m_firmware.find(familyId);
    return found != m_firmware.end() ? found->second.path : std::filesystem::path();
}
