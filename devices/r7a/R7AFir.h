#pragma once
// FIR filters of the R7A outputs: the mode tables, the reader of coefficient files, the delay compensation that
// lines the outputs up around their filters' peaks, and the sizes of the three configuration messages.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace r7a {

constexpr int kFirChannels = 8;
constexpr int kFirMaxTaps = 1024;
constexpr int kFirTapsPerChunk = 256;
constexpr int kFirNameField = 64;
// Coefficients are signed fixed point with 24 fraction bits.
constexpr double kFirScale = 16777216.0;

// Device commands of a FIR configuration.
constexpr std::int32_t kSetFirConfigCommand = 146;
constexpr std::int32_t kFirCoefficientsCommand = 147;
constexpr std::int32_t kFirNamesCommand = 150;
constexpr std::int32_t kFirConfigSize = 26;
constexpr std::int32_t kFirCoefficientsSize = 8 + kFirTapsPerChunk * 4;
constexpr std::int32_t kFirNamesPayloadSize = 4 + kFirChannels * kFirNameField;

// Header FIR flag: automatic delay compensation was applied.
constexpr std::int32_t FIR_FLAG_AUTO_DELAY = 0x1;

enum FirMode : std::uint8_t {
    FIR_MODE_NOT_USED = 0,
    FIR_MODE_8X256 = 1,
    FIR_MODE_4X512 = 2,
    FIR_MODE_2X1024 = 3,
};

using FirRow = std::array<std::int32_t, kFirMaxTaps>;
using FirRows = std::array<FirRow, kFirChannels>;
using FirDelays = std::array<std::int16_t, kFirChannels>;
using FirNames = std::array<std::string, kFirChannels>;

// Taps per channel and channels allowed of a mode; 0 for an unknown mode.
int GetFIRTapCount(std::uint8_t mode);
int GetFIRMaxChannels(std::uint8_t mode);
int CountSetBits8(std::uint8_t mask);

// What reading a coefficient file gave.
enum class FirReadResult { Ok, CannotOpen, Empty, TooMany, GainTooHigh };
// The warning a failed read shows; empty for Ok.
std::string FirReadMessage(FirReadResult result);

// Parses coefficient text: numbers in C syntax, one per line or separated by commas, in any mix ("\r\n" line
// ends and one stray character before a separator are taken). At most `taps` values; their sum must not exceed
// 4.0. On Ok `out` holds the values scaled to fixed point, zeros after the last; otherwise it is untouched.
FirReadResult ParseFIRCoefficients(const std::string& text, FirRow& out, unsigned taps);
// Reads and parses a coefficient file. A file that cannot be opened, or an empty one, is an error (not a row of
// zeros) and leaves `out` untouched. Shows the warning of a failed read (ShowWarning) and returns false.
bool ReadFIRCoefficients(const std::filesystem::path& path, FirRow& out, unsigned taps);

// The delays (in samples) that line the enabled outputs' filters up at the latest peak when `automatic`, plus the
// device's fixed processing offsets of the mode.
FirDelays ComputeFIRDelayCompensation(const FirRows& coefficients, std::uint8_t mode, std::uint8_t channelMask,
                                      unsigned taps, bool automatic);

} // namespace r7a
