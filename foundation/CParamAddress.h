#pragma once

#include <cstdint>

class CXPArchive;

// Names one parameter: six signed words. Word 0 is the owning device's key
// (-2 the system itself, 0 bound to nothing), word 1 the channel or object
// index (-1 the device level), then object type, parameter id, sub-index
// (band, bit, row, page) and an extra index. A plain value type.
class CParamAddress {
public:
    static constexpr int32_t kSystemKey = -2;
    static constexpr int32_t kNoDevice = 0;
    static constexpr int32_t kDeviceLevel = -1;

    CParamAddress() = default;
    CParamAddress(int32_t deviceKey, int32_t channel, int32_t objectType, int32_t paramId, int32_t subIndex,
                  int32_t extra);

    void Set(int32_t deviceKey, int32_t channel, int32_t objectType, int32_t paramId, int32_t subIndex, int32_t extra);

    int32_t GetDeviceKey() const { return m_deviceKey; }
    int32_t GetChannel() const { return m_channel; }
    int32_t GetObjectType() const { return m_objectType; }
    int32_t GetParamId() const { return m_paramId; }
    int32_t GetSubIndex() const { return m_subIndex; }
    int32_t GetExtra() const { return m_extra; }

    // The same parameter on another channel of the device.
    CParamAddress WithChannel(int32_t channel) const
    {
        return CParamAddress(m_deviceKey, channel, m_objectType, m_paramId, m_subIndex, m_extra);
    }

    bool IsSystem() const { return m_deviceKey == kSystemKey; }
    // A property of the system itself (channel and object type 0).
    static CParamAddress System(int32_t paramId, int32_t subIndex = 0, int32_t extra = 0)
    {
        return CParamAddress(kSystemKey, 0, 0, paramId, subIndex, extra);
    }

    // Version 1 and the six words. A record of another version is left after
    // its version word and the words keep their values. Never throws.
    void Serialize(CXPArchive& ar);

    // All six words compared; nothing else.
    friend bool operator==(const CParamAddress&, const CParamAddress&) = default;

private:
    int32_t m_deviceKey = 0;
    int32_t m_channel = 0;
    int32_t m_objectType = 0;
    int32_t m_paramId = 0;
    int32_t m_subIndex = 0;
    int32_t m_extra = 0;
};
