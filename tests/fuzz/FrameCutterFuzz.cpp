// Cuts arbitrary bytes into frames the way a TCP connection does with each read: the cutter must stay inside the
// bytes it is given, return only frames it was allowed to, and account for every byte it takes. The input is
// also cut in two reads, with the cut frame carried over, to check that the carry gives the same frames.

#include "comm/CDeviceMessage.h"
#include "comm/FrameCutter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace FrameCutterFuzz {

namespace {

constexpr int32_t kObjectLimit = 16;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The frames of one stream delivered in reads split at `split`, carrying a cut frame to the next read.
std::vector<std::vector<uint8_t>> CutInReads(const uint8_t* data, size_t size, size_t split, bool& broken)
{
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint8_t> buffer;
    broken = false;
    for (auto [from, to] : {std::pair<size_t, size_t>{0, split}, {split, size}}) {
        buffer.insert(buffer.end(), data + from, data + to);
        // An exact-size copy, so that the sanitizer sees any read past the bytes handed over.
        const std::unique_ptr<uint8_t[]> read(new uint8_t[buffer.empty() ? 1 : buffer.size()]);
        std::copy(buffer.begin(), buffer.end(), read.get());
        CFrameCut cut = CutFrames(read.get(), buffer.size(), kObjectLimit);
        size_t taken = 0;
        for (const auto& frame : cut.frames) {
            Check(IsFrameHeaderValid(frame->GetIndex(), frame->GetLength(), kObjectLimit));
            taken += size_t(frame->GetSize());
            frames.emplace_back(frame->GetData(), frame->GetData() + frame->GetSize());
        }
        Check(taken == cut.consumed && cut.consumed <= buffer.size());
        if (cut.broken) {
            broken = true;
            return frames;
        }
        buffer.erase(buffer.begin(), buffer.begin() + std::ptrdiff_t(cut.consumed));
    }
    return frames;
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 16))
        return 0;
    // The first byte places the split between the two reads.
    const size_t split = 1 + size_t(data[0]) * (size - 1) / 255;
    bool wholeBroken = false;
    bool splitBroken = false;
    const auto whole = CutInReads(data + 1, size - 1, size - 1, wholeBroken);
    const auto inTwo = CutInReads(data + 1, size - 1, split - 1, splitBroken);
    Check(whole == inTwo && wholeBroken == splitBroken);
    return 0;
}

} // namespace FrameCutterFuzz
