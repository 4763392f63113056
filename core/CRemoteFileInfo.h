#pragma once

#include "foundation/types/CMACAddress.h"
#include "foundation/types/CUUID.h"

#include <cstdint>
#include <string>

class CXPArchive;

// The summary that identifies a stored remote file. The lock code is a
// secret: never log or print it.
class CRemoteFileInfo {
public:
    CRemoteFileInfo();
    virtual ~CRemoteFileInfo() = default;
    CRemoteFileInfo(const CRemoteFileInfo&) = default;
    CRemoteFileInfo& operator=(const CRemoteFileInfo&) = default;

    bool operator==(const CRemoteFileInfo& other) const;

    // True for a file nobody named, locked or prepared; the id is not looked at.
    bool IsDefault() const;

    // Version 1, name, id, storage device, lock code, image size. Loading
    // answers false on another version or an incomplete record. Never throws.
    bool Serialize(CXPArchive& ar);

    std::string name;
    CUUID id;                  // random when constructed; clearing a file keeps it
    CMACAddress storageDevice; // the device the file was last prepared for
    int32_t lockCode = 0;      // 0 not locked, else up to six digits
    int32_t imageSize = 0;     // byte length of the store image last prepared
};

// Reads one info record from the bytes. False, with info unchanged, when the
// bytes do not hold a whole record.
bool LoadRemoteFileInfo(const char* data, int32_t length, CRemoteFileInfo& info);
