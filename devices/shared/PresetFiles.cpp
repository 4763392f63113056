#include "devices/shared/PresetFiles.h"

namespace preset_files {

bool IsReadWhole(const CXPArchive& archive)
{
    return archive.IsGood() && archive.GetRemaining() == 0;
}

bool PasswordMatches(const CUTF8String& stored, const std::string& typed)
{
    CUTF8String decoded;
    stored.FromBase64(decoded);
    return decoded.Bytes() == typed;
}

std::string ExtensionOf(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

void Warn(const char* text)
{
    ShowWarning(0, text);
}

} // namespace preset_files
