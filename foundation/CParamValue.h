#pragma once

#include "foundation/CParamAddress.h"

#include <cstdint>
#include <string>

// What a value's number means and which field holds it. Tag 10 is unused.
enum ParamValueType : int32_t {
    PVT_NONE = 0,       // empty value: nothing answered
    PVT_HUNDREDTHS = 1, // hundredths field: 0.01 dB, percent, gain limits
    PVT_FREQUENCY = 2,  // 0.01 Hz
    PVT_Q = 3,          // Q in hundredths
    PVT_BOOL = 4,       // 0 off, non-zero on
    PVT_INDEX = 5,      // list selection, count, percent
    PVT_STRING = 6,     // text field
    PVT_DELAY = 7,      // microseconds
    PVT_TIME = 8,       // microseconds
    PVT_INTEGER = 9,
    PVT_IPV4 = 11, // first octet in the most significant byte
    PVT_TWO_DIGITS = 12,
    PVT_PIN = 13, // shown with six digits
};

// One parameter value with the address it belongs to: the unit exchanged
// between views, CCore, devices, links and undo records. A plain value type;
// the default one (type 0, all-zero address) means "no value".
class CParamValue {
public:
    CParamValue() = default;
    CParamValue(const CParamAddress& address, int32_t value, int32_t type);
    // Fixed-point value in hundredths, type PVT_HUNDREDTHS.
    CParamValue(const CParamAddress& address, int32_t hundredths);
    // Text value (UTF-8), type PVT_STRING.
    CParamValue(const CParamAddress& address, std::string text);

    const CParamAddress& GetAddress() const { return m_address; }
    int32_t GetType() const { return m_type; }
    int32_t GetInt() const { return m_value; }
    int32_t GetHundredths() const { return m_hundredths; }
    float GetFloat() const { return float(m_hundredths) / 100.0f; }
    std::string GetString() const { return m_text; }
    const std::string& GetText() const { return m_text; }

    // A copy of this value for another address (type and all fields kept).
    CParamValue WithAddress(const CParamAddress& address) const
    {
        CParamValue copy = *this;
        copy.m_address = address;
        return copy;
    }

    friend bool operator==(const CParamValue&, const CParamValue&) = default;

private:
    CParamAddress m_address;
    int32_t m_type = PVT_NONE;
    int32_t m_value = 0;
    int32_t m_hundredths = 0;
    std::string m_text;
};
