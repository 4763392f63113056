// Reads arbitrary bytes as a firmware file: its header gives a version only when it is whole and starts with the
// signature, the file reader agrees with the header reader, and the two byte orders are each other's bit mirror.

#include "comm/CFirmwareFile.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace FirmwareHeaderFuzz {

namespace {

std::uint32_t Mirrored(std::uint32_t version)
{
    std::uint32_t mirrored = 0;
    for (int i = 0; i < 4; ++i)
        mirrored |= std::uint32_t(ReverseBits(std::uint8_t(version >> (8 * i)))) << (8 * i);
    return mirrored;
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    const std::optional<std::uint32_t> reversed = ParseFirmwareHeader(data, size, false);
    const std::optional<std::uint32_t> stored = ParseFirmwareHeader(data, size, true);
    const bool whole = size >= kFirmwareHeaderSize && std::equal(kFirmwareMagic.begin(), kFirmwareMagic.end(), data);
    if (reversed.has_value() != whole || stored.has_value() != whole)
        std::abort(); // a version from a header that is cut short or lacks the signature, or none from a good one
    if (whole && Mirrored(*stored) != *reversed)
        std::abort();

    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("sondera-firmware-fuzz-" + std::to_string(getpid()) + ".bin");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    if (ReadFirmwareFileVersion(file) != reversed.value_or(0) ||
        ReadFirmwareFileVersionAsStored(file) != stored.value_or(0))
        std::abort(); // the file reader and the header reader disagree
    return 0;
}

std::vector<FuzzInput> Seeds()
{
    // A header of version 200148 in both byte orders, with a body behind it.
    FuzzInput header(kFirmwareHeaderSize + 64, 0x11);
    std::copy(kFirmwareMagic.begin(), kFirmwareMagic.end(), header.begin());
    const std::uint32_t version = 200148;
    for (int i = 0; i < 4; ++i)
        header[20 + std::size_t(i)] = ReverseBits(std::uint8_t(version >> (8 * i)));
    FuzzInput asStored = header;
    for (int i = 0; i < 4; ++i)
        asStored[20 + std::size_t(i)] = std::uint8_t(version >> (8 * i));
    return {header, asStored, FuzzInput(header.begin(), header.begin() + kFirmwareHeaderSize)};
}

} // namespace FirmwareHeaderFuzz
