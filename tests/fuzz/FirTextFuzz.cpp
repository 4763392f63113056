// Reads arbitrary bytes as an FIR coefficient file of an R7A output: the reader takes at most the taps of the
// mode, fills the row (zeros after the last value) only when it takes the text, and leaves it untouched when it
// refuses it; it never reads past the text.

#include "devices/r7a/R7AFir.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace FirTextFuzz {

using namespace r7a;

int TestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 18))
        return 0;
    // The first byte picks the mode, whose taps bound the count; an unknown mode has none.
    const unsigned taps = unsigned(GetFIRTapCount(data[0] % 8));
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    static FirRow row;
    row.fill(0x5A5A5A5A);
    const FirReadResult result = ParseFIRCoefficients(text, row, taps);
    if (result != FirReadResult::Ok) {
        if (std::any_of(row.begin(), row.end(), [](std::int32_t v) { return v != 0x5A5A5A5A; }))
            std::abort(); // a refused text changed the row
        return 0;
    }
    if (taps == 0 || text.empty())
        std::abort(); // taken with nothing to take
    if (std::any_of(row.begin() + std::min<std::size_t>(taps, row.size()), row.end(),
                    [](std::int32_t v) { return v != 0; }))
        std::abort(); // values past the mode's taps
    return 0;
}

std::vector<FuzzInput> Seeds()
{
    std::vector<FuzzInput> seeds;
    // One value a line with Windows line ends; comma-separated with blanks; the most a mode takes.
    std::string lines = "\x01";
    for (int i = 0; i < 64; ++i)
        lines += (i % 2 ? "-" : "") + std::to_string(0.001 * (i + 1)) + "\r\n";
    seeds.push_back(FuzzInputOf(lines));
    seeds.push_back(FuzzInputOf("\x02"
                                "0.5, 0.25, 1e-3, -0x1p-4,0.125\n0.0625"));
    std::string full = "\x03";
    for (int i = 0; i < GetFIRTapCount(3); ++i)
        full += "1e-4,";
    seeds.push_back(FuzzInputOf(full));
    return seeds;
}

} // namespace FirTextFuzz
