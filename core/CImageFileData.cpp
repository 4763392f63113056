/*
 * Holds a chosen image file's name and raw bytes. LoadFromFile fills them from disk, Clear empties
 * them, and Serialize writes or reads them as a versioned record of the system file. Both loaders
 * start from Clear, so an early return leaves an empty object rather than a mix of old and new.
 */
#include "core/CImageFileData.h"

#include "foundation/archive/CXPArchive.h"

#include <fstream>
#include <iterator>

void CImageFileData::LoadFromFile(const std::filesystem::path& path)
{
    Clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    // Reads to end of file; if the stream went bad partway, the bytes it got are discarded.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        Clear();
        return;
    }
    const std::string full = path.string();
    // Both separators are searched, so C:\logos\a.png and logos/a.png both give a.png.
    const size_t slash = full.find_last_of("/\\");
    name = CUTF8String(slash == std::string::npos ? full : full.substr(slash + 1));
}

void CImageFileData::Clear()
{
    name = CUTF8String();
    bytes.clear();
    bytes.shrink_to_fit();
}

void CImageFileData::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1);
            name.Serialize(ar);
            ar.WriteInt(static_cast<int32_t>(bytes.size()));
            if (!bytes.empty())
                ar.WriteBytes(bytes.data(), bytes.size());
        } else if (ar.IsLoading()) {
            Clear();
            int32_t version = 0;
            ar.ReadInt(&version);
            // An unknown version leaves the object empty from the Clear above.
            if (version != 1)
                return;
            name.Serialize(ar);
            int32_t length = 0;
            ar.ReadInt(&length);
            ar.CheckCount(length);
            bytes.resize(static_cast<size_t>(length));
            // The vector is cut to the count ReadBytes returns, so a short stream keeps only the
            // bytes actually read.
            bytes.resize(ar.ReadBytes(bytes.data(), bytes.size()));
        }
    } catch (...) {
        ar.LogFailedRecord("Image file");
    }
}
