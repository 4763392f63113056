/*
 * Converts the device information block between its 84-byte wire image, the record's fields and an
 * archive. ReadFrom and WriteTo map fixed offsets to fields. Serialize goes through a WriteTo
 * image in both directions: it stores the image as a version word, the name bytes, seven words and
 * four status bytes. When loading, it patches that same image before ReadFrom takes it back. The
 * remaining methods convert single fields to or from text and other types.
 */
#include "comm/CDeviceInfoRecord.h"

#include "comm/dsp/BlockBytes.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/FixedText.h"

#include <cstring>

void CDeviceInfoRecord::ReadFrom(const std::uint8_t* data)
{
    // The fields are copied in offset order, and only the unused pairs sit between them, so data
    // must hold at least kSize bytes.
    std::memcpy(name.data(), data, name.size());
    std::memcpy(unused50.data(), data + 50, unused50.size());
    std::memcpy(mac.data(), data + 52, mac.size());
    std::memcpy(unused58.data(), data + 58, unused58.size());
    firmwareVersion = block_bytes::GetInt(data + 60);
    sampleRate = block_bytes::GetInt(data + 64);
    systemFlag = block_bytes::GetInt(data + 68);
    // The signed word is cast to unsigned bit for bit, so a high bit set on the wire stays set in
    // lockWord.
    lockWord = std::uint32_t(block_bytes::GetInt(data + 72));
    permissionWord = std::uint32_t(block_bytes::GetInt(data + 76));
    status80 = data[80];
    inputMode = data[81];
    status82 = data[82];
    currentPreset = data[83];
}

void CDeviceInfoRecord::WriteTo(std::uint8_t* data) const
{
    std::memcpy(data, name.data(), name.size());
    std::memcpy(data + 50, unused50.data(), unused50.size());
    std::memcpy(data + 52, mac.data(), mac.size());
    std::memcpy(data + 58, unused58.data(), unused58.size());
    block_bytes::SetInt(data + 60, firmwareVersion);
    block_bytes::SetInt(data + 64, sampleRate);
    block_bytes::SetInt(data + 68, systemFlag);
    block_bytes::SetInt(data + 72, std::int32_t(lockWord));
    block_bytes::SetInt(data + 76, std::int32_t(permissionWord));
    data[80] = status80;
    data[81] = inputMode;
    data[82] = status82;
    data[83] = currentPreset;
}

void CDeviceInfoRecord::Serialize(CXPArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            // The image is built from the fields, so the archive sees exactly the byte layout that
            // ReadFrom later reads back.
            std::uint8_t image[kSize];
            WriteTo(image);
            archive.WriteInt(kVersion);
            archive.WriteBytes(image, kNameSize);
            for (int offset = 52; offset < 80; offset += 4)
                archive.WriteInt(block_bytes::GetInt(image + offset));
            archive.WriteBytes(image + 80, 4);
            return;
        }
        std::int32_t version = 0;
        archive.ReadInt(&version);
        // At this point only the version word has been consumed, and every field keeps its value.
        if (version != kVersion)
            return;
        // Read into the current image so that a short archive leaves the unread fields as they were.
        std::uint8_t image[kSize];
        WriteTo(image);
        archive.ReadBytes(image, kNameSize);
        for (int offset = 52; offset < 80; offset += 4) {
            std::int32_t word = block_bytes::GetInt(image + offset);
            archive.ReadInt(&word);
            block_bytes::SetInt(image + offset, word);
        }
        archive.ReadBytes(image + 80, 4);
        ReadFrom(image);
    } catch (...) {
        archive.LogFailedRecord("device information record");
    }
}

std::string CDeviceInfoRecord::GetName() const
{
    return ReadFixedText(name.data(), name.size());
}

void CDeviceInfoRecord::SetName(const std::string& text)
{
    WriteFixedUtf8(name.data(), name.size(), text);
}

void CDeviceInfoRecord::SetMACAddress(const CMACAddress& address)
{
    for (int i = 0; i < 6; ++i)
        mac[std::size_t(i)] = address[i];
}

std::string CDeviceInfoRecord::FirmwareVersionText() const
{
    const std::int32_t v = firmwareVersion;
    return std::to_string(v / 10000000) + "." + std::to_string(v % 10000000 / 100000) + "." +
           std::to_string(v % 100000 / 1000) + "." + std::to_string(v % 1000);
}
