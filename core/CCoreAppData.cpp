// The model's application-data files: preferences, log and wrong-PIN list.

#include "core/CCore.h"

#include "comm/CDevice.h"
#include "core/archive/CXPArchive.h"

bool CCore::SavePreferences(const std::filesystem::path& path) {
    // The archive is closed (and flushed) before the result is handed back.
    CXPArchive ar(path, CXPArchive::ModeStore);
    return m_preferences.Serialize(ar);
}

void CCore::RecordWrongPin(const CDevice* device) {
    if (device)
        m_pinAttempts.RecordWrongAttempt(device->GetMACAddress());
}

void CCore::ResetPinAttempts(const CDevice* device) {
    if (device && device->HasMACAddress())
        m_pinAttempts.ResetAttempts(device->GetMACAddress());
}

bool IsPinLockedOut(const CDevice* device) {
    CCore* core = CCore::Get();
    return core && device && core->GetPinAttempts().IsLockedOut(device->GetMACAddress());
}
