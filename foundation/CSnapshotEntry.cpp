/*
 * Stores or loads one snapshot entry as version, device key, flag byte, image length and image
 * bytes. A loaded image is built aside and replaces the held one only after its bytes are read.
 * Any exception is logged as a failed record and does not leave the call.
 */
#include "foundation/CSnapshotEntry.h"

#include "foundation/archive/CXPArchive.h"

namespace {

constexpr int32_t kEntryVersion = 1;

} // namespace

CSnapshotEntry::CSnapshotEntry(int32_t deviceKey, uint8_t flag, std::vector<uint8_t> image)
    : m_deviceKey(deviceKey), m_flag(flag), m_image(std::move(image))
{}

void CSnapshotEntry::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(kEntryVersion);
            ar.WriteInt(m_deviceKey);
            ar.WriteByte(char(m_flag));
            // The length goes out as a 32-bit word, which the load path reads back before the
            // bytes.
            ar.WriteInt(int32_t(m_image.size()));
            ar.WriteBytes(m_image.data(), m_image.size());
            return;
        }
        if (!ar.IsLoading())
            return;
        int32_t version = 0;
        ar.ReadInt(&version);
        // An entry of another version reads nothing past its version word and keeps its key, flag
        // and image.
        if (version != kEntryVersion)
            return;
        ar.ReadInt(&m_deviceKey);
        // Starting from the held flag means a missing byte leaves the flag unchanged.
        char flag = char(m_flag);
        ar.ReadByte(&flag);
        m_flag = uint8_t(flag);
        int32_t length = 0;
        ar.ReadInt(&length);
        // A negative length throws CArchiveError here, before the vector is sized, and the catch
        // below logs it.
        ar.CheckCount(length);
        std::vector<uint8_t> image(std::size_t(length), 0);
        ar.ReadBytes(image.data(), image.size());
        // This is reached even after a short read; any bytes that did not arrive stay 0 in the new
        // image.
        m_image = std::move(image);
    } catch (...) {
        ar.LogFailedRecord("Snapshot entry");
        // A damaged record ends here; the snapshot goes on with its next field.
    }
}
