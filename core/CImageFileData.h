#pragma once

#include "foundation/types/CUTF8String.h"

#include <cstdint>
#include <filesystem>
#include <vector>

class CXPArchive;

// The bytes and the name of an image file the user chose (a wall
// controller's logo), kept in the document so that the file itself is no
// longer needed.
class CImageFileData {
public:
    // Reads the whole file; the name is the part after the last "/" or "\".
    // A file that cannot be read leaves the object empty.
    void LoadFromFile(const std::filesystem::path& path);
    void Clear();
    uint32_t GetLength() const { return static_cast<uint32_t>(bytes.size()); }

    // Version 1, the name record, int32 length, the bytes. Loading clears
    // first; a length beyond the data left ends the record with no bytes.
    // Never throws.
    void Serialize(CXPArchive& ar);

    // The file name without folders.
    CUTF8String name;
    std::vector<uint8_t> bytes;
};
