/*
 * Serializes the summary record of a stored remote file and compares it or tests it field by
 * field. LoadRemoteFileInfo reads one record into a copy and assigns it to the caller's info only
 * on success, so info changes wholly or not at all.
 */
#include "core/CRemoteFileInfo.h"

#include "foundation/archive/CXPArchive.h"

CRemoteFileInfo::CRemoteFileInfo() : id(false) {}

bool CRemoteFileInfo::operator==(const CRemoteFileInfo& other) const
{
    return name == other.name && id == other.id && storageDevice == other.storageDevice && lockCode == other.lockCode &&
           imageSize == other.imageSize;
}

bool CRemoteFileInfo::IsDefault() const
{
    return name.empty() && storageDevice.IsZero() && lockCode == 0 && imageSize == 0;
}

bool CRemoteFileInfo::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1);
            ar.WriteString(name);
            id.Serialize(ar);
            storageDevice.Serialize(ar);
            ar.WriteInt(lockCode);
            ar.WriteInt(imageSize);
            return ar.IsGood();
        }
        int32_t version = 0;
        ar.ReadInt(&version);
        // Another version returns false before any field is read.
        if (version != 1)
            return false;
        ar.ReadString(name);
        id.Serialize(ar);
        storageDevice.Serialize(ar);
        ar.ReadInt(&lockCode);
        ar.ReadInt(&imageSize);
        return ar.IsGood();
    } catch (...) {
        // A read that throws is logged and answers false.
        ar.LogFailedRecord("Remote file info");
        return false;
    }
}

bool LoadRemoteFileInfo(const char* data, int32_t length, CRemoteFileInfo& info)
{
    if (!data || length <= 0)
        return false;
    CXPArchive ar(data, length);
    // The record is read into a copy so that a partial read never reaches info.
    CRemoteFileInfo read = info;
    if (!read.Serialize(ar))
        return false;
    info = read;
    return true;
}
