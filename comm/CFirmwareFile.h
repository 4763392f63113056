#pragma once
// Firmware files: the header every family's file starts with, and the "Firmware" folder beside the program in
// which the newest file of each family is looked up once at start.
//
// Header (the first 30 bytes): bytes 0 to 3 are 7B 8A FF 00 as stored; bytes 20 to 23 hold the version as a
// little-endian number, taken with the bit order of each byte reversed, except by the families whose tag says the
// bytes are taken as stored.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

constexpr std::size_t kFirmwareHeaderSize = 30;
constexpr std::array<std::uint8_t, 4> kFirmwareMagic{0x7B, 0x8A, 0xFF, 0x00};

// Newest firmware file found for one family.
struct CFirmwareEntry {
    std::filesystem::path path;
    std::int32_t version = 0;
};

// How a family's firmware files are named and read: the text a file name begins with and whether
// its version bytes are taken as stored rather than bit-reversed. Each family names its own (CFamilyTraits).
struct CFirmwareTag {
    std::string text;
    bool versionAsStored = false;
};

// The index in `tags` of the longest tag text the name begins with, if any; empty texts match nothing.
std::optional<std::size_t> FirmwareTagOfName(const std::string& fileName, const std::vector<CFirmwareTag>& tags);

std::uint8_t ReverseBits(std::uint8_t byte);
// The version of a header, or nothing when the bytes are too few or the magic is wrong.
std::optional<std::uint32_t> ParseFirmwareHeader(const std::uint8_t* data, std::size_t size, bool versionAsStored);
// The version of the file's header with bit-reversed version bytes; 0 when the file cannot be read or its
// header does not match.
std::uint32_t ReadFirmwareFileVersion(const std::filesystem::path& path);
// As ReadFirmwareFileVersion, for the families whose version bytes are taken as stored.
std::uint32_t ReadFirmwareFileVersionAsStored(const std::filesystem::path& path);

// The newest version and its file for each of `tags` (one entry per tag, in their order) among the regular files of
// `folder`; every version 0 when the folder is missing or holds nothing that matches. Files that cannot be read
// count as version 0 and are never newest.
std::vector<CFirmwareEntry> ScanFirmwareFolder(const std::filesystem::path& folder,
                                               const std::vector<CFirmwareTag>& tags);
