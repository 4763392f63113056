#pragma once
// The parameter blocks in which a DSP family's settings travel: each block is the images of a list of processing
// objects, one after another, which the family's walker names in the device's order (visit(object, shortForm);
// shortForm marks the filters that travel in their 8-byte form). Packing and unpacking walk the same list, so the
// two never disagree about the layout.

#include "comm/dsp/CFilterObj.h"
#include "devices/shared/BlockObjects.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace block_images {

template <class Object>
int WriteObject(const Object& object, bool shortForm, std::uint8_t* out)
{
    if constexpr (std::is_base_of_v<CFilterObj, Object>) {
        if (shortForm)
            return object.WriteShortBlock(out);
    }
    return object.WriteBlock(out);
}

// Packs block `block` of the settings through `forEach(settings, block, visit)` into `out`; the bytes written, 0
// for a block the walker does not know.
template <class Settings, class ForEach>
int Write(const Settings& settings, int block, std::uint8_t* out, ForEach&& forEach)
{
    int n = 0;
    forEach(settings, block, [&](const auto& object, bool shortForm) { n += WriteObject(object, shortForm, out + n); });
    return n;
}

// Unpacks block `block` as a device sent it, which the caller has checked is `size` bytes and that `data` holds
// them; values out of range are limited, the rest taken as read, and what was mended is noted in `mended`
// (CBlockObjectReader).
template <class Settings, class ForEach>
void Read(Settings& settings, int block, const std::uint8_t* data, ForEach&& forEach, CMendTally& mended)
{
    CBlockObjectReader reader(mended, data);
    forEach(settings, block, [&](auto& object, bool shortForm) {
        reader.Read(object, std::is_base_of_v<CFilterObj, std::remove_cvref_t<decltype(object)>> && shortForm);
    });
}

// The size in bytes of each of the `Blocks` blocks. Every object's image has a fixed size, so a default record
// measures them; `Capacity` bounds the largest block.
template <class Settings, int Blocks, int Capacity, class ForEach>
std::array<int, Blocks> MeasureBlocks(ForEach&& forEach)
{
    std::array<int, Blocks> result{};
    const auto settings = std::make_unique<Settings>();
    std::array<std::uint8_t, Capacity> scratch{};
    for (int b = 0; b < Blocks; ++b)
        result[std::size_t(b)] = Write(*settings, b, scratch.data(), forEach);
    return result;
}

} // namespace block_images
