// The model's application-data files: preferences, log and wrong-PIN list.

#include "core/CCore.h"

#include "core/archive/CXPArchive.h"

bool CCore::SavePreferences(const std::filesystem::path& path) {
    // The archive is closed (and flushed) before the result is handed back.
    CXPArchive ar(path, CXPArchive::ModeStore);
    return m_preferences.Serialize(ar);
}
