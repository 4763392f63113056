/*
 * Converts the 116-byte H8Q settings block between its little-endian byte layout and its fields,
 * and stores it in the archive as three runs of that image. The name takes bytes 0 to 49, the MAC
 * and padding 52 to 59, the words 60 to 99 and the single-byte fields 100 to 115; bytes 50 and 51
 * belong to no field. Serialize always goes through an image. WriteTo fills it from the current
 * fields, the archive replaces what it reads, and ReadFrom takes the result back. Any part the
 * archive does not supply keeps its field's value.
 */
#include "devices/wall/CH8QSettings.h"

#include "foundation/archive/CXPArchive.h"
#include "foundation/types/FixedText.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kWordsAt = 52; // the MAC and its padding travel as the first two of twelve words
// The single-byte fields start here; the 48 bytes from kWordsAt to here are the twelve words.
constexpr std::size_t kBytesAt = 100;

std::int32_t Get(const std::uint8_t* at)
{
    return boost::endian::load_little_s32(at);
}

} // namespace

void CH8QSettings::ReadFrom(const std::uint8_t* b)
{
    std::copy_n(b, kNameSize, name.begin());
    std::copy_n(b + 52, 6, mac.begin());
    std::copy_n(b + 58, 2, macPadding.begin());
    firmwareVersion = Get(b + 60);
    for (std::size_t i = 0; i < keptWords.size(); ++i)
        keptWords[i] = Get(b + 64 + 4 * i);
    lockWord = Get(b + 76);
    permissionWord = Get(b + 80);
    screensaverTimeout = Get(b + 84);
    displayOffTimeout = Get(b + 88);
    screenOrientation = Get(b + 92);
    bezelColour = std::uint32_t(Get(b + 96));
    bezelFollowsPane = b[100];
    dstEnabled = b[101];
    timeZone = b[102];
    bezelOffTimeout = b[103];
    ipMode = b[104];
    std::copy_n(b + 105, 4, ipAddress.begin());
    prefixLength = b[109];
    std::copy_n(b + 110, 6, reserved.begin());
}

void CH8QSettings::CopyDisplayFields(const CH8QSettings& from)
{
    screensaverTimeout = from.screensaverTimeout;
    displayOffTimeout = from.displayOffTimeout;
    screenOrientation = from.screenOrientation;
    bezelColour = from.bezelColour;
    bezelFollowsPane = from.bezelFollowsPane;
    dstEnabled = from.dstEnabled;
    timeZone = from.timeZone;
    bezelOffTimeout = from.bezelOffTimeout;
}

void CH8QSettings::WriteTo(std::uint8_t* b) const
{
    // Zeroing first leaves bytes 50 and 51 zero, since no field writes them.
    std::memset(b, 0, kSize);
    std::copy(name.begin(), name.end(), b);
    std::copy(mac.begin(), mac.end(), b + 52);
    std::copy(macPadding.begin(), macPadding.end(), b + 58);
    boost::endian::store_little_s32(b + 60, firmwareVersion);
    for (std::size_t i = 0; i < keptWords.size(); ++i)
        boost::endian::store_little_s32(b + 64 + 4 * i, keptWords[i]);
    boost::endian::store_little_s32(b + 76, lockWord);
    boost::endian::store_little_s32(b + 80, permissionWord);
    boost::endian::store_little_s32(b + 84, screensaverTimeout);
    boost::endian::store_little_s32(b + 88, displayOffTimeout);
    boost::endian::store_little_s32(b + 92, screenOrientation);
    boost::endian::store_little_s32(b + 96, std::int32_t(bezelColour));
    b[100] = bezelFollowsPane;
    b[101] = dstEnabled;
    b[102] = timeZone;
    b[103] = bezelOffTimeout;
    b[104] = ipMode;
    std::copy(ipAddress.begin(), ipAddress.end(), b + 105);
    b[109] = prefixLength;
    std::copy(reserved.begin(), reserved.end(), b + 110);
}

std::string CH8QSettings::GetName() const
{
    return ReadFixedText(name.data(), name.size());
}

void CH8QSettings::SetName(const std::string& text)
{
    WriteFixedUtf8(name.data(), name.size(), text);
}

void CH8QSettings::Serialize(CXPArchive& ar)
{
    // Filled from the current fields, so a short read leaves its unread bytes as they were.
    std::uint8_t image[kSize];
    WriteTo(image);
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1);
            ar.WriteBytes(image, kNameSize);
            // 48 bytes: MAC, padding and the ten words.
            ar.WriteBytes(image + kWordsAt, kBytesAt - kWordsAt);
            // The last 16 bytes, from the bezel flag on.
            ar.WriteBytes(image + kBytesAt, kSize - kBytesAt);
            return;
        }
        std::int32_t version = 0;
        ar.ReadInt(&version);
        // Returns before ReadFrom, so another version changes no field.
        if (version != 1)
            return;
        // Whatever arrives replaces its bytes; the rest keeps its value.
        ar.ReadBytes(image, kNameSize);
        ar.ReadBytes(image + kWordsAt, kBytesAt - kWordsAt);
        ar.ReadBytes(image + kBytesAt, kSize - kBytesAt);
    } catch (...) {
        ar.LogFailedRecord("H8Q settings");
    }
    ReadFrom(image);
}
