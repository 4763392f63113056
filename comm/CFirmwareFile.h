#pragma once
// Firmware files: the header every family's file starts with, and the "Firmware" folder beside the program in
// which the newest file of each family is looked up once at start.
//
// Header (the first 30 bytes): bytes 0 to 3 are 7B 8A FF 00 as stored; bytes 20 to 23 hold the version as a
// little-endian number. Every family but one takes the version bytes with the bit order of each byte reversed;
// the R7C family takes them as stored.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

constexpr std::size_t kFirmwareHeaderSize = 30;
constexpr std::array<std::uint8_t, 4> kFirmwareMagic{0x7B, 0x8A, 0xFF, 0x00};

// Newest firmware file found for one family.
struct CFirmwareEntry {
    std::filesystem::path path;
    std::int32_t version = 0;
};

// The families' tags in the order a file name is tested against them.
enum class FirmwareTag : int {
    X9,
    Q5M,
    R7A,
    R7C,
    X9LineA, // further X9-family model lines; their tags are not known here, so no file matches them
    Y6N,
    X9LineB,
    W3L,
    H8Q,
    R7B,
    ZKN52,
    Count
};
constexpr int kFirmwareTagCount = int(FirmwareTag::Count);
using CFirmwareTable = std::array<CFirmwareEntry, kFirmwareTagCount>;

// The tag text ("ZKM61" for R7B, "W3L1" for W3L); empty for the unknown ones.
std::string FirmwareTagText(FirmwareTag tag);
// The version bytes of R7C files are not bit-reversed.
bool IsVersionAsStored(FirmwareTag tag);
// The first tag the name begins with, if any.
std::optional<FirmwareTag> FirmwareTagOfName(const std::string& fileName);

std::uint8_t ReverseBits(std::uint8_t byte);
// The version of a header, or nothing when the bytes are too few or the magic is wrong.
std::optional<std::uint32_t> ParseFirmwareHeader(const std::uint8_t* data, std::size_t size, bool versionAsStored);
// The version of the file's header with bit-reversed version bytes; 0 when the file cannot be read or its
// header does not match.
std::uint32_t ReadFirmwareFileVersion(const std::filesystem::path& path);
// As ReadFirmwareFileVersion, for the one family whose version bytes are stored as they are.
std::uint32_t ReadFirmwareFileVersionAsStored(const std::filesystem::path& path);

// The newest version and its file per tag among the regular files of `folder`; every version 0 when the folder
// is missing or holds nothing that matches. Files that cannot be read count as version 0 and are never newest.
CFirmwareTable ScanFirmwareFolder(const std::filesystem::path& folder);
