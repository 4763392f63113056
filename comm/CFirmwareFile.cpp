#include "comm/CFirmwareFile.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <fstream>
#include <vector>

namespace {

constexpr const char* kTagTexts[kFirmwareTagCount] = {
    "X9", "Q5M", "R7A", "R7C", "", "Y6N", "", "W3L1", "H8Q", "ZKM61", "ZKN52",
};
constexpr std::size_t kVersionOffset = 20;

std::uint32_t ReadVersion(const std::filesystem::path& path, bool versionAsStored)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return 0;
    std::array<std::uint8_t, kFirmwareHeaderSize> header{};
    file.read(reinterpret_cast<char*>(header.data()), std::streamsize(header.size()));
    const auto version = ParseFirmwareHeader(header.data(), std::size_t(file.gcount()), versionAsStored);
    return version.value_or(0);
}

} // namespace

std::string FirmwareTagText(FirmwareTag tag)
{
    const int index = int(tag);
    return index >= 0 && index < kFirmwareTagCount ? kTagTexts[index] : "";
}

bool IsVersionAsStored(FirmwareTag tag)
{
    return tag == FirmwareTag::R7C;
}

std::optional<FirmwareTag> FirmwareTagOfName(const std::string& fileName)
{
    for (int i = 0; i < kFirmwareTagCount; ++i) {
        const std::string tag = kTagTexts[i];
        if (!tag.empty() && fileName.size() >= tag.size() && fileName.compare(0, tag.size(), tag) == 0)
            return FirmwareTag(i);
    }
    return std::nullopt;
}

std::uint8_t ReverseBits(std::uint8_t byte)
{
    std::uint8_t reversed = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (byte & (1u << bit))
            reversed = std::uint8_t(reversed | (0x80u >> bit));
    return reversed;
}

std::optional<std::uint32_t> ParseFirmwareHeader(const std::uint8_t* data, std::size_t size, bool versionAsStored)
{
    if (data == nullptr || size < kFirmwareHeaderSize ||
        !std::equal(kFirmwareMagic.begin(), kFirmwareMagic.end(), data))
        return std::nullopt;
    std::array<std::uint8_t, 4> version{};
    std::copy_n(data + kVersionOffset, 4, version.begin());
    if (!versionAsStored)
        std::transform(version.begin(), version.end(), version.begin(), ReverseBits);
    return boost::endian::load_little_u32(version.data());
}

std::uint32_t ReadFirmwareFileVersion(const std::filesystem::path& path)
{
    return ReadVersion(path, false);
}

std::uint32_t ReadFirmwareFileVersionAsStored(const std::filesystem::path& path)
{
    return ReadVersion(path, true);
}

CFirmwareTable ScanFirmwareFolder(const std::filesystem::path& folder)
{
    CFirmwareTable table{};
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return table;
    // Sorted, so that of two files with the same version the first by name wins whatever the file system's order.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : entries)
        if (entry.is_regular_file(error))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const auto tag = FirmwareTagOfName(file.filename().string());
        if (!tag)
            continue;
        const std::uint32_t version =
            IsVersionAsStored(*tag) ? ReadFirmwareFileVersionAsStored(file) : ReadFirmwareFileVersion(file);
        CFirmwareEntry& entry = table[std::size_t(*tag)];
        if (version > std::uint32_t(entry.version)) {
            entry.version = std::int32_t(version);
            entry.path = file;
        }
    }
    return table;
}
