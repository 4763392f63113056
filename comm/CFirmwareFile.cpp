/*
 * Reads version numbers from firmware file headers and picks the newest file of each family in a
 * folder. ScanFirmwareFolder lists the folder's regular files and sorts them. It matches each name
 * to the longest tag it begins with and reads the version with that tag's byte handling. A file
 * replaces the family's entry only when its version is strictly higher.
 */
#include "comm/CFirmwareFile.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <fstream>
#include <vector>

namespace {

constexpr std::size_t kVersionOffset = 20;

// Reads at most one header's worth of bytes. gcount passes the count actually read, so a file
// shorter than the header fails the size check and yields 0.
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

std::optional<std::size_t> FirmwareTagOfName(const std::string& fileName, const std::vector<CFirmwareTag>& tags)
{
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const std::string& tag = tags[i].text;
        // The longest matching tag wins. With tags "AB" and "ABC", the name "ABC_2.bin" picks
        // "ABC". Between two equally long matches the earlier tag stays, because only a strictly
        // longer one replaces it.
        if (!tag.empty() && fileName.starts_with(tag) && (!found || tag.size() > tags[*found].text.size()))
            found = i;
    }
    return found;
}

std::uint8_t ReverseBits(std::uint8_t byte)
{
    std::uint8_t reversed = 0;
    // Bit i moves to bit 7 − i: 0x01 becomes 0x80, and 0x06 becomes 0x60.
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
    // The size check above guarantees that bytes 20 to 23 are readable.
    std::copy_n(data + kVersionOffset, 4, version.begin());
    // Each byte is reversed on its own. The byte order stays, and the four bytes are then read as
    // a little-endian number.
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

std::vector<CFirmwareEntry> ScanFirmwareFolder(const std::filesystem::path& folder,
                                               const std::vector<CFirmwareTag>& tags)
{
    std::vector<CFirmwareEntry> table(tags.size());
    std::error_code error;
    // A folder that cannot be opened returns the table with every entry empty and version 0.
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
        const auto tag = FirmwareTagOfName(file.filename().string(), tags);
        if (!tag)
            continue;
        const std::uint32_t version =
            tags[*tag].versionAsStored ? ReadFirmwareFileVersionAsStored(file) : ReadFirmwareFileVersion(file);
        CFirmwareEntry& entry = table[*tag];
        // The comparison is strict, so with two equal versions the file earlier in sorted order
        // keeps the entry. A file read as version 0 never replaces an entry that starts at 0.
        if (version > std::uint32_t(entry.version)) {
            entry.version = std::int32_t(version);
            entry.path = file;
        }
    }
    return table;
}
