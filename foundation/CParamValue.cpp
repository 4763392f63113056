/*
 * Constructors for three kinds of value: a number with an explicit type tag, hundredths tagged
 * PVT_HUNDREDTHS, and text tagged PVT_STRING. Fields a constructor does not set keep their
 * defaults.
 */
#include "foundation/CParamValue.h"

#include <utility>

CParamValue::CParamValue(const CParamAddress& address, int32_t value, int32_t type)
    : m_address(address), m_type(type), m_value(value)
{}

CParamValue::CParamValue(const CParamAddress& address, int32_t hundredths)
    : m_address(address), m_type(PVT_HUNDREDTHS), m_hundredths(hundredths)
{}

CParamValue::CParamValue(const CParamAddress& address, std::string text)
    : m_address(address), m_type(PVT_STRING), m_text(std::move(text))
{}
