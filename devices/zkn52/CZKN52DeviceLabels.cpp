// What a ZKN52 offers the rest of the system in words: the System page's information text and the gain and mute
// points, with their labels, that wall controllers act on.
#include "devices/zkn52/CZKN52Device.h"

#include "foundation/types/CItemTarget.h"

#include <boost/endian/conversion.hpp>

#include <cstdio>

namespace {

// Output gain (type 0) and network-matrix point (type 12) targets.
constexpr std::int32_t kOutputPoint = 0;
constexpr std::int32_t kMatrixPoint = 12;

// Formats into a 128-byte buffer; snprintf truncates longer output, so the result is at most 127
// characters.
std::string Formatted(const char* format, auto... values)
{
    char line[128];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

} // namespace

std::string CZKN52Device::GetInfoText() const
{
    std::string text;
    // The serial is the last four bytes of the status record, read little-endian. The values 0 and
    // -1 both count as no serial and print only an empty line.
    const std::int32_t serial = boost::endian::load_little_s32(m_statusRecord.data() + kStatusRecordSize - 4);
    text += serial != 0 && serial != -1 ? "Serial Number : " + std::to_string(serial) + "\n" : "\n";
    const auto& m = m_info.mac.Bytes();
    // Prints the same six bytes twice, first in decimal and then in hex.
    text += Formatted("MAC : %d:%d:%d:%d:%d:%d / %02X:%02X:%02X:%02X:%02X:%02X\n", m[0], m[1], m[2], m[3], m[4], m[5],
                      m[0], m[1], m[2], m[3], m[4], m[5]);
    text += Formatted("Sample Rate : %d\n", m_info.sampleRate);
    // The word holds the four version parts in decimal positions. For example, 102003004 gives 10,
    // 20, 3 and 4, printed as 10.20.3.4. Working unsigned keeps a negative word from printing
    // negative parts.
    const auto v = std::uint32_t(m_info.firmwareVersion);
    text +=
        Formatted("Firmware Version : %u.%u.%u.%u\n", v / 10000000, v % 10000000 / 100000, v % 100000 / 1000, v % 1000);
    text += "Message Error Count : " + std::to_string(m_messageErrorCount) + "\n";
    return text;
}

namespace {

std::string ZKN52PointLabel(CZKN52Device& device, int output, int input, int type, const char* invalid)
{
    // Every label starts with the device name and " - ". An output point adds the output's channel
    // name, and a matrix point also adds the network input's name. Any other type gets the
    // caller's invalid text.
    const std::string head = device.GetName() + " - ";
    if (type == kOutputPoint)
        return head + device.GetChannelName(output);
    if (type == kMatrixPoint)
        return head + device.GetChannelName(output) + " - Network In " + device.GetNetworkInputName(input);
    return head + invalid;
}

} // namespace

std::string CZKN52Device::GetGainLabel(int output, int networkInput, int objectType)
{
    return ZKN52PointLabel(*this, output, networkInput, objectType, "Invalid Gain");
}

std::string CZKN52Device::GetMuteLabel(int output, int networkInput, int objectType)
{
    return ZKN52PointLabel(*this, output, networkInput, objectType, "Invalid Mute");
}

int CZKN52Device::ListGains(std::vector<CItemTarget>& list, int filter)
{
    // Each target carries the device's MAC, model, key and the point's kind and indices; output
    // points use 0 as the second index.
    const auto target = [this](std::int32_t type, int output, int input) {
        CItemTarget t;
        t.mac = GetMACAddress();
        t.modelCode = GetType();
        t.pointKind = type;
        t.channel = output;
        t.secondIndex = input;
        t.deviceKey = GetKey();
        return t;
    };
    const int outputs = GetOutputCount();
    // Filter 0 lists both kinds, 1 only output points and 2 only matrix points; any other filter
    // adds nothing. With 4 outputs and filter 0, that is 4 output points plus 4 x 4 = 16 matrix
    // points, 20 in all.
    if (filter == 0 || filter == 1)
        for (int o = 0; o < outputs; ++o)
            list.push_back(target(kOutputPoint, o, 0));
    if (filter == 0 || filter == 2)
        for (int o = 0; o < outputs; ++o)
            for (int n = 0; n < outputs; ++n)
                list.push_back(target(kMatrixPoint, o, n));
    // Returns the output count, not the number of targets added.
    return outputs;
}

void CZKN52Device::ListMutes(std::vector<CItemTarget>& list)
{
    // Mutes share the gain points, both output and matrix, so both lists are built the same way.
    ListGains(list, 0);
}
