/*
 * Keeps a rack's ordered device pointers and stores them by device key, turning the keys back into
 * pointers through the owning core when loading.
 */
#include "core/CRack.h"

#include "comm/CDevice.h"
#include "core/CCore.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/CUTF8String.h"

#include <algorithm>

namespace {

constexpr int32_t kRackVersion = 1;

} // namespace

CRack::CRack(CCore* owner) : m_owner(owner) {}

void CRack::AddDevice(CDevice* device)
{
    m_devices.push_back(device);
}

void CRack::InsertDevice(std::size_t index, CDevice* device)
{
    // Clamping makes an index past the end append: with three devices, index 7 becomes 3.
    index = std::min(index, m_devices.size());
    m_devices.insert(m_devices.begin() + static_cast<std::ptrdiff_t>(index), device);
}

bool CRack::RemoveDevice(const CDevice* device)
{
    auto it = std::find(m_devices.begin(), m_devices.end(), device);
    if (it == m_devices.end())
        return false;
    m_devices.erase(it);
    return true;
}

std::int32_t CRack::IndexOfDevice(const CDevice* device) const
{
    auto it = std::find(m_devices.begin(), m_devices.end(), device);
    return it == m_devices.end() ? -1 : static_cast<std::int32_t>(it - m_devices.begin());
}

void CRack::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(kRackVersion);
            CUTF8String(m_name).Serialize(ar);
            ar.WriteByte(char(m_collapsed));
            ar.WriteByte(char(m_reserved));
            ar.WriteInt(int32_t(m_devices.size()));
            // Only the key of each device is written; loading maps it back through the owner.
            for (const CDevice* device : m_devices)
                ar.WriteInt(device->GetKey());
            return;
        }
        if (!ar.IsLoading())
            return;
        int32_t version = 0;
        ar.ReadInt(&version);
        if (version != kRackVersion)
            return;
        // m_name changes only after the whole string has been read, so a throw here leaves the old
        // name.
        CUTF8String name(m_name);
        name.Serialize(ar);
        m_name = name.GetStdString();
        char byte = char(m_collapsed);
        ar.ReadByte(&byte);
        m_collapsed = uint8_t(byte);
        byte = char(m_reserved);
        ar.ReadByte(&byte);
        m_reserved = uint8_t(byte);
        int32_t count = 0;
        ar.ReadInt(&count);
        // Each key is four bytes, so this is the size one entry is checked against before the loop
        // runs.
        ar.CheckCount(count, 4);
        // Keys are appended to the devices already in the rack; a key the owner cannot find, or
        // every key when there is no owner, is dropped, so the rack may end with fewer rows than
        // the count.
        for (int32_t i = 0; i < count; ++i) {
            int32_t key = 0;
            ar.ReadInt(&key);
            if (CDevice* device = m_owner ? m_owner->FindDevice(key) : nullptr)
                m_devices.push_back(device);
        }
    } catch (...) {
        ar.LogFailedRecord("Rack");
        // A damaged record ends here; the system file goes on with its next field.
    }
}
