/*
 * Each colour, the filter-picture set and the model picture of a four-input panel is found by
 * looking up the device's type among the family's listed models first and, where that entry leaves
 * the value zero, falling back to a fixed value for the device's model group. The group tests run
 * in a fixed order in each method, so a device that reports several groups gets the value of the
 * first group that matches.
 */
#include "panels/FourInputModelStyle.h"

#include "comm/CDevice.h"

FourInputModelStyle::FourInputModelStyle(std::initializer_list<ModelLook> models) : m_models(models) {}

FourInputModelStyle::ModelLook FourInputModelStyle::Find(const CDevice& device) const
{
    // Linear scan in list order; the first entry whose code equals the device type wins, so a
    // later entry with the same code is never used.
    for (const ModelLook& look : m_models)
        if (look.code == device.GetType())
            return look;
    return {};
}

uint32_t FourInputModelStyle::AccentColour(const CDevice& device) const
{
    // Group order settles overlaps: a device in both group B and group D gets B's accent.
    if (const uint32_t own = Find(device).accent; own != 0)
        return own;
    if (device.IsModelGroupB())
        return 0xFF811B50;
    if (device.IsModelGroupD())
        return 0xFF6B006B;
    if (device.IsModelGroupE() || device.IsModelGroupF())
        return 0xFF2B2B2B;
    if (device.IsModelGroupG())
        return 0xFF929191;
    if (device.IsModelGroupH())
        return 0xFF006D85;
    return 0xFF009CBE;
}

uint32_t FourInputModelStyle::BackgroundColour(const CDevice& device) const
{
    // Falling through to AccentColour repeats the model lookup there, so a model with its own
    // accent but no own background is filled in that accent.
    if (const uint32_t own = Find(device).background; own != 0)
        return own;
    if (device.IsModelGroupG() || device.IsModelGroupH())
        return 0xFF202020;
    return AccentColour(device);
}

uint32_t FourInputModelStyle::HighlightColour(const CDevice& device) const
{
    if (const uint32_t own = Find(device).highlight; own != 0)
        return own;
    if (device.IsModelGroupA() || device.IsModelGroupH())
        return 0xFF009CBE;
    if (device.IsModelGroupB())
        return 0xFFC12978;
    if (device.IsModelGroupF())
        return 0xFF8BA18B;
    return 0xFFFFFFFF;
}

uint32_t FourInputModelStyle::GraphDarkColour(const CDevice& device) const
{
    if (const uint32_t own = Find(device).graphDark; own != 0)
        return own;
    if (device.IsModelGroupB())
        return 0xFF60123A;
    if (device.IsModelGroupD())
        return 0xFF600060;
    if (device.IsModelGroupG())
        return 0xFF929191;
    return 0xFF006D85;
}

uint32_t FourInputModelStyle::GraphLightColour(const CDevice& device) const
{
    if (const uint32_t own = Find(device).graphLight; own != 0)
        return own;
    if (device.IsModelGroupB())
        return 0xFF811B50;
    if (device.IsModelGroupD())
        return 0xFF8C008C;
    if (device.IsModelGroupG())
        return 0xFFC2C1C1;
    return 0xFF009CBE;
}

bool FourInputModelStyle::IsNewLook(const CDevice& device) const
{
    // The model's flag can only add the second picture set; it cannot take it away from a model of
    // groups A, E, F, G or H.
    return Find(device).newLook || device.IsModelGroupA() || device.IsModelGroupE() || device.IsModelGroupF() ||
           device.IsModelGroupG() || device.IsModelGroupH();
}

uint32_t FourInputModelStyle::PictureId(const CDevice& device) const
{
    // Group E is tested before F, and G before F and H, so a model reporting both E and F gets E's
    // picture.
    if (const uint32_t own = Find(device).picture; own != 0)
        return own;
    if (device.IsModelGroupB())
        return 4030;
    if (device.IsModelGroupD())
        return 4072;
    if (device.IsModelGroupE())
        return 4089;
    if (device.IsModelGroupG())
        return 4107;
    if (device.IsModelGroupF())
        return 4115;
    if (device.IsModelGroupH())
        return 4113;
    return 4076;
}
