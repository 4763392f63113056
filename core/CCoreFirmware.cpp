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
    m_firmware = ::ScanFirmwareFolder(folder);
}

namespace {
const CFirmwareEntry* NewestOfFamily(const CFirmwareTable& table, int familyId)
{
    const CFamilyTraits* family = CFamilyRegistry::Instance().FindById(familyId);
    if (family == nullptr || !family->firmwareTag)
        return nullptr;
    return &table[std::size_t(*family->firmwareTag)];
}
} // namespace

std::int32_t CCore::GetNewestFirmwareVersion(int familyId) const
{
    const CFirmwareEntry* entry = NewestOfFamily(m_firmware, familyId);
    return entry ? entry->version : 0;
}

std::filesystem::path CCore::GetNewestFirmwarePath(int familyId) const
{
    const CFirmwareEntry* entry = NewestOfFamily(m_firmware, familyId);
    return entry ? entry->path : std::filesystem::path();
}
