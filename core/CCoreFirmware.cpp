// The newest firmware file per family, looked up once at start.
#include "core/CCore.h"

#include "platform/CAppFolders.h"

void CCore::ScanFirmwareFolder()
{
    ScanFirmwareFolder(CAppFolders::ExecutableFolder() / "Firmware");
}

void CCore::ScanFirmwareFolder(const std::filesystem::path& folder)
{
    m_firmware = ::ScanFirmwareFolder(folder);
}
