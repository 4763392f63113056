/*
 * One walker, VisitBlock, lists a block's objects in their wire order. WriteBlock packs them,
 * BlockSize measures each block once by writing default settings, and ReadBlock unpacks only after
 * checking the length against that size.
 */
#include "devices/zkn52/ZKN52ParameterBlocks.h"

#include "devices/shared/BlockObjects.h"
#include "devices/shared/CZKN52Settings.h"

#include <array>

namespace {

template <class Visit>
void VisitBlock(CZKN52Settings& s, int block, Visit&& visit)
{
    constexpr int perBlock = 4;
    if (block == 0) {
        for (auto& delay : s.delays)
            visit(delay, false);
    } else if (block == 1) {
        for (auto& gain : s.inputGains)
            visit(gain, false);
    } else if (block >= 2 && block <= 5) {
        // Block b in 2-5 covers outputs 4(b-2) to 4(b-2)+3; block 3 walks outputs 4-7, each with
        // all its inputs.
        for (int o = perBlock * (block - 2); o < perBlock * (block - 1); ++o)
            for (int i = 0; i < CZKN52Settings::kInputs; ++i)
                visit(s.Crosspoint(i, o), false);
    } else if (block >= 6 && block <= 9) {
        for (int o = perBlock * (block - 6); o < perBlock * (block - 5); ++o) {
            const auto at = std::size_t(o);
            for (int b = 0; b < CZKN52Settings::kBands; ++b)
                visit(s.Band(o, b), false);
            visit(s.highPass[at], true);
            visit(s.lowPass[at], true);
            visit(s.offsetGains[at], false);
            visit(s.outputGains[at], false);
            visit(s.limiters[at], false);
        }
    }
}

std::array<int, zkn52::kBlocks> MeasureBlocks()
{
    // Sizes come from a default-built settings object, so every block of a given number is taken
    // to pack to that same length.
    std::array<int, zkn52::kBlocks> sizes{};
    CZKN52Settings settings;
    std::array<std::uint8_t, zkn52::kBlockCapacity> scratch{};
    for (int b = 0; b < zkn52::kBlocks; ++b)
        sizes[std::size_t(b)] = zkn52::WriteBlock(settings, b, scratch.data());
    return sizes;
}

} // namespace

namespace zkn52 {

int BlockSize(int block)
{
    static const std::array<int, kBlocks> sizes = MeasureBlocks();
    // An out-of-range block gives 0. The table is filled on the first call and kept from then on.
    return block >= 0 && block < kBlocks ? sizes[std::size_t(block)] : 0;
}

int WriteBlock(const CZKN52Settings& settings, int block, std::uint8_t* out)
{
    int used = 0;
    // The walker hands out non-const blocks; writing reads them only.
    VisitBlock(const_cast<CZKN52Settings&>(settings), block,
               [&](CProcObj& object, bool isShort) { used += WriteBlockObject(object, isShort, out + used); });
    return used;
}

bool ReadBlock(CZKN52Settings& settings, int block, const std::uint8_t* data, std::int64_t length, CMendTally& mended)
{
    const int size = BlockSize(block);
    // A short buffer is refused before any object is read, so the settings stay untouched; bytes
    // beyond the block's size are ignored, and mended values do not fail the read.
    if (size == 0 || !data || length < size)
        return false;
    CBlockObjectReader reader(mended, data);
    VisitBlock(settings, block, [&](CProcObj& object, bool isShort) { reader.Read(object, isShort); });
    return true;
}

} // namespace zkn52
