// The model's application-data files: preferences, log and wrong-PIN list.

#include "core/CCore.h"

#include "comm/CDevice.h"
#include "foundation/archive/CXPArchive.h"
#include "platform/WriteFileAtomically.h"

bool CCore::SavePreferences(const std::filesystem::path& path)
{
    // The record is built in memory and replaces the file in one step, so a
    // crash or a full disk during one of the frequent writes (every window
    // move) never leaves a torn file that the next start would refuse.
    CXPArchive ar;
    if (!m_preferences.Serialize(ar))
        return false;
    const std::vector<char> bytes = ar.GetData(ar.GetPosition(), 0);
    if (WriteFileAtomically(path, std::string_view(bytes.data(), bytes.size())))
        return true;
    // The preferences are written at every window move: a failure is logged (repeats are counted there), not
    // shown in a box each time; the old file stays as it was.
    WriteLogLine("Preferences not saved: cannot write file " + path.string());
    return false;
}

void CCore::RecordWrongPin(const CDevice* device)
{
    if (device)
        m_pinAttempts.RecordWrongAttempt(device->GetMACAddress());
}

void CCore::ResetPinAttempts(const CDevice* device)
{
    if (device && device->HasMACAddress())
        m_pinAttempts.ResetAttempts(device->GetMACAddress());
}

bool CCore::IsPinLockedOut(const CDevice& device) const
{
    return m_pinAttempts.IsLockedOut(device.GetMACAddress());
}

bool IsPinLockedOut(const CDevice* device)
{
    CCore* core = CCore::Get();
    return core && device && core->IsPinLockedOut(*device);
}
