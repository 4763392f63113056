#pragma once
// Which device family a device belongs to. The value is the one its family registers (CFamilyRegistry) and its
// devices answer from CDevice::GetFamilyId; each family names its own in its device class (FAMILY_ID), so that no
// layer below the families names one. A typed word rather than an int, so that a family id is never mixed up with
// a model code, a key or a count.

#include <cstdint>

enum class FamilyId : std::int32_t {
    // No registered family: a device of no family, or a family not known yet.
    None = 0,
};

// The number a family id stands for, for logs and the registries' ordering.
constexpr std::int32_t FamilyNumber(FamilyId id)
{
    return static_cast<std::int32_t>(id);
}
