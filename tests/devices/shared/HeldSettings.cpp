/*
 * Compares what the program's model holds of a device's presets with what an emulated device of
 * the same DSP family holds. One table gives each family its model code, stored presets, the way
 * its emulated device gets held settings and links, and readers for blocks and the current-preset
 * byte on both sides. The model side is read from the messages the program would send; the device
 * side from the played emulated device. Both may pass through a family's form, which blanks what
 * the model cannot know, before the checks compare blocks, header fields and slot names.
 */
#include "tests/devices/shared/HeldSettings.h"

#include "comm/CDSPDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/shared/CR7CPresetHeader.h"
#include "devices/shared/CX9PresetHeader.h"
#include "devices/x9/CX9Device.h"
#include "devices/zkn52/CZKN52Device.h"
#include "devices/zkn52/ZKN52ParameterBlocks.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/emulator/CEmuDeviceChoice.h"
#include "tests/emulator/q5m/CEmuQ5M.h"
#include "tests/emulator/r7a/CEmuR7ADevice.h"
#include "tests/emulator/r7b/CEmuR7BDevice.h"
#include "tests/emulator/r7c/CEmuR7CDevice.h"
#include "tests/emulator/x9/CEmuX9.h"
#include "tests/emulator/zkn52/CEmuZKN52.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace held_settings {

namespace {

template <class Device>
Device& As(CDevice& device)
{
    // A reference dynamic_cast throws std::bad_cast when the model's device is of another family,
    // so a mismatched table entry fails loudly instead of reading wrong memory.
    return dynamic_cast<Device&>(device);
}

template <class Played>
Played& PlayedOf(const CEmulator& emulator, const CEmulatedDevice& emulated)
{
    // Asks the emulator for the device that plays `emulated`; a null answer means it is played as
    // another class, which is reported as a logic error.
    Played* played = emulator.PlayedAs<Played>(emulated);
    if (played == nullptr)
        throw std::logic_error("the emulated device is not played by the family asked for");
    return *played;
}

template <class Played>
Played& PlayedOf(IEmuPlayedDevice& played)
{
    // The same check for a played device already in hand: a pointer cast, so a mismatch yields
    // null and becomes the logic_error below rather than bad_cast.
    auto* family = dynamic_cast<Played*>(&played);
    if (family == nullptr)
        throw std::logic_error("the emulated device is not played by the family asked for");
    return *family;
}

template <class Played>
const Played& PlayedOf(const IEmuPlayedDevice& played)
{
    const auto* family = dynamic_cast<const Played*>(&played);
    if (family == nullptr)
        throw std::logic_error("the emulated device is not played by the family asked for");
    return *family;
}

// The held settings given to the family's device, whoever plays it.
template <void (*hold)(IEmuPlayedDevice& played)>
void HoldEmulated(CEmulator& emulator, CEmulatedDevice& emulated)
{
    // Adapts a hold on the played device to the table's form, which is handed the emulator and the
    // emulated device.
    hold(PlayedOf<IEmuPlayedDevice>(emulator, emulated));
}

// The block data of a message the program would send: the last `size` bytes of its payload (its head names the
// preset and the block). Empty when there is no message or it is too short to hold the block.
Image BlockData(const std::unique_ptr<CDeviceMessage>& message, std::size_t size)
{
    // Guards the pointer arithmetic below: with a null message or a payload shorter than `size`,
    // an empty image is returned. Example: a 20-byte payload and a 16-byte block give payload
    // bytes 4 to 19.
    if (!message || std::size_t(message->GetLength()) < size)
        return {};
    const std::uint8_t* end = message->GetPayload() + message->GetLength();
    return Image(end - size, end);
}

// Where two images differ, for a failure message: whole blocks are too long to print. Names the first few words
// (little-endian, at offsets of 4) that differ.
std::string Differences(const Image& model, const Image& held)
{
    std::string text =
        ": " + std::to_string(model.size()) + " bytes in the model, " + std::to_string(held.size()) + " in the device";
    // Assembles one word from up to four bytes, lowest byte first, so bytes 01 02 00 00 read as
    // 513; a word cut short by the image's end takes only the bytes present.
    const auto word = [](const Image& image, std::size_t at) {
        std::int32_t value = 0;
        for (std::size_t i = 0; i < 4 && at + i < image.size(); ++i)
            value |= std::int32_t(std::uint32_t(image[at + i]) << (8 * i));
        return value;
    };
    int shown = 0;
    // Only the length both images share is walked, and at most six differing words are named, so a
    // failure message stays short even when whole blocks differ.
    for (std::size_t at = 0; at < model.size() && at < held.size() && shown < 6; at += 4)
        if (word(model, at) != word(held, at)) {
            text += (shown++ == 0 ? "; words differing at " : ", ") + std::to_string(at) + " (model " +
                    std::to_string(word(model, at)) + ", device " + std::to_string(word(held, at)) + ")";
        }
    return text;
}

template <class Make>
Images Each(int count, Make make)
{
    Images images;
    // Calls `make` with each block index from 0 to count - 1, in order, so image n is block n.
    for (int n = 0; n < count; ++n)
        images.push_back(make(n));
    return images;
}

// ---- R7A: five blocks per preset; the device's settings are given their distinct values here ----

void HoldR7A(IEmuPlayedDevice& played)
{
    CEmuR7ADevice& r7a = PlayedOf<CEmuR7ADevice>(played);
    // Preset 0 is the current settings; presets 1 and 3 also get a header name ("Held 1", "Held
    // 3") and mark stored slots 0 and 2, the slots the R7A entry's read check asks for.
    r7a.SetSettings(0, CEmuR7ASettings::Distinct(0, 301));
    for (int preset : {1, 3}) {
        r7a.SetSettings(preset, CEmuR7ASettings::Distinct(preset, 301));
        r7a.SetHeader(preset, CEmuR7ADevice::FactoryHeader("Held " + std::to_string(preset)));
        r7a.SetStored(preset - 1, true);
    }
}

// ---- R7B: seven blocks per preset ----

void HoldR7B(IEmuPlayedDevice& played)
{
    CEmuR7BDevice& r7b = PlayedOf<CEmuR7BDevice>(played);
    // Every block of presets 0, 1 and 3 is written from one set of distinct settings per preset;
    // as with the R7A, only presets 1 and 3 are marked stored, in slots 0 and 2.
    for (int preset : {0, 1, 3}) {
        const CEmuR7BSettings settings = CEmuR7BSettings::Distinct(preset);
        for (int b = 0; b < CEmuR7BSettings::kBlocks; ++b)
            r7b.SetBlock(preset, b, settings.WriteBlock(b));
        if (preset > 0)
            r7b.SetStored(preset - 1, true);
    }
}

// ---- R7C: a channel's blocks; the current channels as the channel state carries them ----

void HoldR7C(IEmuPlayedDevice& played)
{
    PlayedOf<CEmuR7CDevice>(played).HoldDistinctSettings({1, 3});
}

// The channel state the device answers for the current channel: its first four source slots only.
Image R7CState(int channel, const Image& blocks)
{
    // A block image shorter than the channel needs yields an empty state, so a short read compares
    // as empty instead of being parsed.
    if (blocks.size() < CEmuR7CChannel::BlocksSize(channel))
        return {};
    return CEmuR7CChannel::FromBlocks(channel, blocks).State();
}

// ---- X9: the current settings are read channel by channel: that answer leaves the dynamic-EQ bands at their
// defaults and asks for no output the model lacks, so the model cannot know those; they are left out of the
// current settings' comparison. A recall takes the inputs' bands but leaves the outputs' as they were ----

Image X9Form(int block, Image image, bool inputBands)
{
    // The model code is the X9 entry's, so the output count below matches the device the table
    // configures.
    constexpr std::int32_t kModel = 203;
    constexpr std::size_t kDeqBands = 2 * 44;
    // Where the two bands sit in each channel of block 0 (inputs) and block 1 (outputs), and the channels' size.
    const std::size_t at = block == 0 ? 16 + 6 * 16 + 8 + 24 : 16 + 2 * 16 + 8 * 16 + 2 * 8;
    const std::size_t channel = block == 0 ? 244 : 320;
    // The recalled form leaves input bands as they are, since a recall sets them; output bands are
    // still cleared because a recall leaves the outputs' as they were.
    if (block == 0 && !inputBands)
        return image;
    // A channel whose band bytes would run past the image's end is left untouched, so a short
    // image is never written beyond its size.
    for (std::size_t start = at; start + kDeqBands <= image.size(); start += channel)
        std::fill_n(image.begin() + std::ptrdiff_t(start), kDeqBands, 0);
    // Block 1 has room for four outputs; of a model with fewer, the rest is asked for by no channel request.
    const std::size_t outputs = std::size_t(CEmuX9::OutputCount(kModel)) * channel;
    // Everything after the model's last output is zeroed on both sides, so bytes that no channel
    // request fills cannot make the images differ.
    if (block == 1 && image.size() > outputs)
        std::fill(image.begin() + std::ptrdiff_t(outputs), image.end(), 0);
    return image;
}

// ---- Linked outputs that differ ----

// Outputs 0 and 1 (channels 4 and 5): twelve link-mask bytes at 228, one a channel.
void LinkR7A(IEmuPlayedDevice& played, int preset)
{
    CEmuR7ADevice& r7a = PlayedOf<CEmuR7ADevice>(played);
    std::vector<std::uint8_t> header = r7a.Header(preset);
    // The mask 0x3 sets bits 0 and 1 in each of the two channels' bytes, so each names both
    // outputs.
    header[CEmuR7ADevice::kHeaderLinks + 4] = 0x3;
    header[CEmuR7ADevice::kHeaderLinks + 5] = 0x3;
    r7a.SetHeader(preset, header);
}

// Outputs 0 and 1 (channels 4 and 5): the same twelve bytes at 228 as the R7A's.
void LinkQ5M(IEmuPlayedDevice& played, int preset)
{
    CEmuQ5M& q5m = PlayedOf<CEmuQ5M>(played);
    CEmuQ5MSettings settings = q5m.Settings(preset);
    // The same byte offsets as the R7A's, written into the Q5M's stored settings header, which is
    // then stored back whole.
    settings.header[228 + 4] = 0x3;
    settings.header[228 + 5] = 0x3;
    q5m.SetSettings(preset, settings);
}

// Outputs 0 and 1 (channels 8 and 9): the first of the header's three link-mask arrays, one byte a channel.
void LinkR7B(IEmuPlayedDevice& played, int preset)
{
    CEmuR7BDevice& r7b = PlayedOf<CEmuR7BDevice>(played);
    std::vector<std::uint8_t> header = r7b.Header(preset);
    // Channels 8 and 9 are the R7B's outputs 0 and 1, each given a mask with bits 0 and 1.
    header[276 + 8] = 0x3;
    header[276 + 9] = 0x3;
    r7b.SetHeader(preset, header);
}

// Outputs 1 and 2: the first set of sixteen int32 link masks at 276.
void LinkZKN52(IEmuPlayedDevice& played, int preset)
{
    CEmuZKN52& zkn52 = PlayedOf<CEmuZKN52>(played);
    std::array<std::uint8_t, 512> header = zkn52.Preset(preset).header;
    // The int32 masks are little-endian, so 0x6 sets bits 1 and 2, naming outputs 1 and 2; the
    // same mask goes to both of those outputs' slots.
    const std::uint8_t mask[4] = {0x6, 0, 0, 0};
    std::memcpy(header.data() + 276 + 4 * 1, mask, 4);
    std::memcpy(header.data() + 276 + 4 * 2, mask, 4);
    zkn52.SetHeader(preset, header);
}

// Outputs 0 and 1: the output masks follow the four input masks at 148.
void LinkX9(IEmuPlayedDevice& played, int preset)
{
    CEmuX9& x9 = PlayedOf<CEmuX9>(played);
    CEmuX9Settings settings = x9.Settings(preset);
    // The output masks start four bytes after 148, so 152 and 153 are outputs 0 and 1.
    settings.header[148 + 4] = 0x3;
    settings.header[148 + 5] = 0x3;
    x9.SetSettings(preset, settings);
}

// Preset number `preset` of the emulated device linked as `link` links a played device.
template <void (*link)(IEmuPlayedDevice&, int)>
void LinkPreset(const CEmulator& emulator, const CEmulatedDevice& emulated, int preset)
{
    // Lets one link function serve as the table's linker for any preset number of the emulated
    // device.
    link(PlayedOf<IEmuPlayedDevice>(emulator, emulated), preset);
}

// The current settings' outputs linked, as linkDiffering links them.
template <void (*link)(IEmuPlayedDevice&, int)>
void LinkCurrent(const CEmulator& emulator, const CEmulatedDevice& emulated)
{
    // Preset 0 is the current settings, so this links the current outputs.
    link(PlayedOf<IEmuPlayedDevice>(emulator, emulated), 0);
}

// ---- The current-preset byte ----

// The byte as the model of a family that keeps it in its information record holds it.
struct ModelPresetByte : CDSPDevice {
    static std::uint8_t Of(CDevice& device)
    {
        auto& dsp = dynamic_cast<CDSPDevice&>(device);
        // Deriving from CDSPDevice lets this member name CurrentPresetByte through its own class;
        // the member pointer formed that way is then applied to any CDSPDevice of the model.
        const std::uint8_t* byte = (dsp.*(&ModelPresetByte::CurrentPresetByte))();
        if (byte == nullptr)
            throw std::logic_error("the family's model keeps no current-preset byte");
        return *byte;
    }
};

// The X9 names the current slot itself, 0xFF for none: the form the others hold (slot + 1, 0 none), its mark kept.
std::uint8_t FromSlotForm(std::uint8_t byte)
{
    constexpr std::uint8_t kNone = 0xFF;
    // Slot s becomes s + 1 with the top bit kept: 0x02 gives 3, 0x82 gives 0x83, and 0xFF gives 0
    // for none.
    return byte == kNone ? 0 : std::uint8_t(((byte & 0x7F) + 1) | (byte & 0x80));
}

template <class Played>
std::uint8_t InfoByte(const IEmuPlayedDevice& played, std::vector<std::uint8_t> (Played::*info)() const, std::size_t at)
{
    // vector::at throws std::out_of_range if the information record is shorter than `at`, rather
    // than reading beyond it.
    return (PlayedOf<Played>(played).*info)().at(at);
}

} // namespace

void PrintTo(const HeldFamily& family, std::ostream* out)
{
    *out << family.name;
}

const std::vector<HeldFamily>& HeldFamilies()
{
    // Built once, on first use, and never changed, so references into it, such as those
    // HeldFamilyNamed hands out, stay valid for the whole run. Q5M, X9 and ZKN52 hold nothing
    // here: their emulated device is compared with what it already holds.
    static const std::vector<HeldFamily> families = {
        {"R7A",
         301,
         {1, 3},
         100,
         HoldEmulated<HoldR7A>,
         [](CDevice& d) { return As<CR7ADevice>(d).IsPresetStored(0) && As<CR7ADevice>(d).IsPresetStored(2); },
         [](CDevice& d, int preset) {
             return Each(CEmuR7ASettings::kBlocks, [&](int b) {
                 return BlockData(As<CR7ADevice>(d).NewPresetBlockMessage(preset, b), CEmuR7ASettings::BlockSize(b));
             });
         },
         [](const IEmuPlayedDevice& played, int preset) {
             const CEmuR7ASettings s = PlayedOf<CEmuR7ADevice>(played).Settings(preset);
             return Each(CEmuR7ASettings::kBlocks, [&](int b) { return s.WriteBlock(b); });
         },
         nullptr,
         nullptr,
         LinkCurrent<LinkR7A>,
         {0, 1},
         LinkPreset<LinkR7A>,
         ModelPresetByte::Of,
         [](const IEmuPlayedDevice& played) {
             return InfoByte(played, &CEmuR7ADevice::Info, CEmuR7ADevice::kInfoCurrentPreset);
         }},
        {"Q5M",
         201,
         {1, 2, 3},
         30,
         [](CEmulator&, CEmulatedDevice&) {},
         [](CDevice& d) {
             auto& q5m = As<CQ5MDevice>(d);
             return q5m.IsPresetValid(0) && q5m.IsPresetValid(1) && q5m.IsPresetValid(2);
         },
         [](CDevice& d, int preset) {
             // Block sizes of the Q5M depend on its input count, taken for model code 201, the
             // entry's own.
             const int inputs = CEmuQ5M::InputCount(201);
             return Each(4, [&](int b) {
                 return BlockData(As<CQ5MDevice>(d).NewPresetMessage(preset, b), CEmuQ5M::BlockSize(inputs, b));
             });
         },
         [](const IEmuPlayedDevice& played, int preset) {
             const CEmuQ5M& q5m = PlayedOf<CEmuQ5M>(played);
             const CEmuQ5MSettings s = q5m.Settings(preset);
             return Each(4, [&](int b) { return q5m.EncodeBlock(s, b); });
         },
         nullptr,
         nullptr,
         LinkCurrent<LinkQ5M>,
         {0, 1},
         LinkPreset<LinkQ5M>,
         ModelPresetByte::Of,
         [](const IEmuPlayedDevice& played) { return InfoByte(played, &CEmuQ5M::InfoRecord, 83); }},
        {"X9",
         203,
         {1, 2},
         25,
         [](CEmulator&, CEmulatedDevice&) {},
         [](CDevice& d) { return As<CX9Device>(d).IsPresetValid(0) && As<CX9Device>(d).IsPresetValid(1); },
         [](CDevice& d, int preset) {
             // Block 0 is cut to the input block's size and block 1 to the output block's size.
             return Each(2, [&](int b) {
                 return BlockData(As<CX9Device>(d).BuildPresetMessage(preset, b),
                                  b == 0 ? CEmuX9::kInputBlock : CEmuX9::kOutputBlock);
             });
         },
         [](const IEmuPlayedDevice& played, int preset) {
             const CEmuX9Settings s = PlayedOf<CEmuX9>(played).Settings(preset);
             return Each(2, [&](int b) { return CEmuX9::EncodeBlock(s, b); });
         },
         [](int b, const Image& image) { return X9Form(b, image, true); },
         [](int b, const Image& image) { return X9Form(b, image, false); },
         LinkCurrent<LinkX9>,
         {0, 1},
         LinkPreset<LinkX9>,
         [](CDevice& d) { return FromSlotForm(As<CX9Device>(d).GetCurrentPresetByte()); },
         [](const IEmuPlayedDevice& played) { return FromSlotForm(InfoByte(played, &CEmuX9::InfoRecord, 81)); }},
        {"R7B",
         501,
         {1, 3},
         100,
         HoldEmulated<HoldR7B>,
         [](CDevice& d) { return As<CR7BDevice>(d).IsPresetStored(0) && As<CR7BDevice>(d).IsPresetStored(2); },
         [](CDevice& d, int preset) {
             return Each(CEmuR7BSettings::kBlocks, [&](int b) {
                 return BlockData(As<CR7BDevice>(d).MakeBlockMessage(preset, b), CEmuR7BSettings::BlockSize(b));
             });
         },
         [](const IEmuPlayedDevice& played, int preset) {
             const CEmuR7BDevice& r7b = PlayedOf<CEmuR7BDevice>(played);
             return Each(CEmuR7BSettings::kBlocks, [&](int b) { return r7b.Block(preset, b); });
         },
         nullptr,
         nullptr,
         LinkCurrent<LinkR7B>,
         {0, 1},
         LinkPreset<LinkR7B>,
         ModelPresetByte::Of,
         // The record follows the model code and a word in the information answer.
         [](const IEmuPlayedDevice& played) { return InfoByte(played, &CEmuR7BDevice::InfoAnswer, 8 + 87); }},
        {"ZKN52",
         502,
         {1, 4, 41},
         30,
         [](CEmulator&, CEmulatedDevice&) {},
         [](CDevice& d) {
             auto& zkn52 = As<CZKN52Device>(d);
             return zkn52.IsPresetValid(0) && zkn52.IsPresetValid(3) && zkn52.IsPresetValid(40);
         },
         [](CDevice& d, int preset) {
             // Packed from the records: the block messages serve the first 30 slots only.
             auto& zkn52 = As<CZKN52Device>(d);
             // Preset 0 is the current settings; preset n comes from record n - 1, which may be
             // absent, and then each block is empty.
             const CZKN52Settings* settings =
                 preset == 0 ? &zkn52.GetCurrentSettings() : zkn52.GetPresetSettings(preset - 1);
             return Each(CEmuZKN52::kBlocks, [&](int b) {
                 std::array<std::uint8_t, zkn52::kBlockCapacity> bytes{};
                 // The block is cut to the bytes WriteBlock reports used, so a longer capacity
                 // adds no trailing zeros to the comparison.
                 const int used = settings == nullptr ? 0 : zkn52::WriteBlock(*settings, b, bytes.data());
                 return Image(bytes.begin(), bytes.begin() + used);
             });
         },
         [](const IEmuPlayedDevice& played, int preset) {
             const CEmuZKN52Preset p = PlayedOf<CEmuZKN52>(played).Preset(preset);
             return Images(p.blocks.begin(), p.blocks.end());
         },
         nullptr,
         nullptr,
         LinkCurrent<LinkZKN52>,
         {1, 2},
         LinkPreset<LinkZKN52>,
         [](CDevice& d) { return As<CZKN52Device>(d).GetInfo().currentPreset; },
         [](const IEmuPlayedDevice& played) {
             return PlayedOf<CEmuZKN52>(played).InfoRecord()[CEmuZKN52::kCurrentPresetAt];
         }},
        {"R7C",
         319,
         {1, 3},
         100,
         HoldEmulated<HoldR7C>,
         [](CDevice& d) { return As<CR7CDevice>(d).IsPresetUsed(0) && As<CR7CDevice>(d).IsPresetUsed(2); },
         [](CDevice& d, int preset) {
             // The R7C is compared channel by channel: image c holds all of channel c's blocks for
             // the preset.
             return Each(CR7CDevice::kChannels, [&](int c) {
                 return BlockData(As<CR7CDevice>(d).NewChannelBlockMessage(c, preset), CEmuR7CChannel::BlocksSize(c));
             });
         },
         [](const IEmuPlayedDevice& played, int preset) {
             const CEmuR7CDevice& r7c = PlayedOf<CEmuR7CDevice>(played);
             return Each(CR7CDevice::kChannels, [&](int c) { return r7c.ChannelBlocks(preset, c); });
         },
         R7CState,
         nullptr,
         nullptr,
         {0, 0},
         nullptr,
         ModelPresetByte::Of,
         [](const IEmuPlayedDevice& played) {
             return InfoByte(played, &CEmuR7CDevice::InfoAnswer, CEmuR7CDevice::kRecordAt + 83);
         }},
    };
    return families;
}

void HoldPlayed(const HeldFamily& family, IEmuPlayedDevice& played)
{
    // Only R7A, R7B and R7C get held settings from here; any other family's device is left as it
    // is.
    const std::string name = family.name;
    if (name == "R7A")
        HoldR7A(played);
    else if (name == "R7B")
        HoldR7B(played);
    else if (name == "R7C")
        HoldR7C(played);
}

void LinkPlayed(const HeldFamily& family, IEmuPlayedDevice& played, int preset)
{
    const std::string name = family.name;
    // The R7C is linked by none of these, as the table gives it no link functions.
    if (name == "R7A")
        LinkR7A(played, preset);
    else if (name == "Q5M")
        LinkQ5M(played, preset);
    else if (name == "X9")
        LinkX9(played, preset);
    else if (name == "R7B")
        LinkR7B(played, preset);
    else if (name == "ZKN52")
        LinkZKN52(played, preset);
}

const HeldFamily& HeldFamilyNamed(const std::string& name)
{
    // Names are matched exactly; an unknown name throws rather than falling back to any family.
    for (const HeldFamily& family : HeldFamilies())
        if (name == family.name)
            return family;
    throw std::logic_error("no held settings for the family " + name);
}

std::vector<HeldFamily> LinkingHeldFamilies()
{
    std::vector<HeldFamily> families;
    // Keeps, in table order, the families whose entry has a linkDiffering function.
    for (const HeldFamily& family : HeldFamilies())
        if (family.linkDiffering != nullptr)
            families.push_back(family);
    return families;
}

CEmuDeviceConfig HeldDeviceConfig(const HeldFamily& family)
{
    // The family is the one the device-choice parser finds for the family's name, with the entry's
    // model code.
    return CEmulator::FamilyDevice(*EmuParseDeviceChoice(family.name).family, family.modelCode, 0);
}

CMACAddress HeldDeviceMac(const CEmulatedDevice& emulated)
{
    // The model code, 4 bytes, then the family's record with the MAC at 52.
    return CMACAddress(emulated.Config().infoRecord.data() + 8 + 52);
}

namespace {

Images InForm(Images images, Image (*form)(int block, const Image& image))
{
    // Each block is formed with its own index, so the form can treat input and output blocks
    // apart; a null form returns the images unchanged.
    if (form != nullptr)
        for (std::size_t b = 0; b < images.size(); ++b)
            images[b] = form(int(b), images[b]);
    return images;
}

// Preset `preset` block by block, each image in both passed through `form` first.
void ExpectPresetHeld(const HeldFamily& family, CDevice& device, const CEmulator& emulator,
                      const CEmulatedDevice& emulated, int preset, Image (*form)(int block, const Image& image))
{
    const Images model = family.inModel(device, preset);
    const Images held = family.inDevice(PlayedOf<IEmuPlayedDevice>(emulator, emulated), preset);
    // ASSERT returns from this helper only; the calling check continues with its next preset.
    ASSERT_EQ(model.size(), held.size());
    for (std::size_t b = 0; b < held.size(); ++b) {
        // An empty block on the device side is a fatal failure here, so two empty images can never
        // pass as equal.
        ASSERT_FALSE(held[b].empty()) << "preset " << preset << " block " << b << ": the device holds none";
        const Image inModel = form ? form(int(b), model[b]) : model[b];
        const Image inDevice = form ? form(int(b), held[b]) : held[b];
        EXPECT_TRUE(inModel == inDevice) << family.name << " preset " << preset << " block " << b
                                         << Differences(inModel, inDevice);
    }
}

} // namespace

void ExpectModelHoldsDevice(const HeldFamily& family, CDevice& device, const CEmulator& emulator,
                            const CEmulatedDevice& emulated, Compared compared,
                            const std::vector<int>& storedFromCurrent)
{
    // Preset 0, the current settings, is always compared. Stored presets are added for
    // Compared::Stored, or for Compared::Filed up to filedPresets: with stored {1, 4, 41} and
    // filedPresets 30, Filed compares 0, 1 and 4.
    std::vector<int> numbers = {0};
    for (int preset : family.stored)
        if (compared == Compared::Stored || (compared == Compared::Filed && preset <= family.filedPresets))
            numbers.push_back(preset);
    for (int preset : numbers) {
        // Current settings and presets stored from them are compared in the current form; the
        // other stored presets are compared unformed.
        const bool fromCurrent = preset == 0 || std::find(storedFromCurrent.begin(), storedFromCurrent.end(), preset) !=
                                                    storedFromCurrent.end();
        ExpectPresetHeld(family, device, emulator, emulated, preset, fromCurrent ? family.currentForm : nullptr);
    }
}

void ExpectRecalledHeld(const HeldFamily& family, CDevice& device, const CEmulator& emulator,
                        const CEmulatedDevice& emulated)
{
    // Only the current settings are compared after a recall, in the recalled form.
    ExpectPresetHeld(family, device, emulator, emulated, 0, family.recalledForm);
}

Images CurrentInModel(const HeldFamily& family, CDevice& device)
{
    // These readers apply the current form, so what they return can be compared directly with the
    // same reader on the other side.
    return InForm(family.inModel(device, 0), family.currentForm);
}

Images CurrentInDevice(const HeldFamily& family, const CEmulator& emulator, const CEmulatedDevice& emulated)
{
    return CurrentInDevice(family, PlayedOf<IEmuPlayedDevice>(emulator, emulated));
}

Images CurrentInDevice(const HeldFamily& family, const IEmuPlayedDevice& played)
{
    return InForm(family.inDevice(played, 0), family.currentForm);
}

Images PresetInModel(const HeldFamily& family, CDevice& device, int preset)
{
    return InForm(family.inModel(device, preset), family.currentForm);
}

Images PresetInDevice(const HeldFamily& family, const IEmuPlayedDevice& played, int preset)
{
    return InForm(family.inDevice(played, preset), family.currentForm);
}

CDevice* SaveAndOpenAgain(CCore& core, FamilyOnline& online, const std::filesystem::path& path, const CMACAddress& mac)
{
    // Each step stops on failure with a test failure and null. Going offline and starting a new
    // system before opening ensures the device found afterwards comes from the file.
    if (!core.SaveSystemFile(path)) {
        ADD_FAILURE() << "the system file was not saved";
        return nullptr;
    }
    online.GoOffline(core);
    core.NewSystem(false);
    if (!core.OpenSystemFile(path)) {
        ADD_FAILURE() << "the saved system file did not open";
        return nullptr;
    }
    // The device is found again by MAC, since the reopened system holds new device objects.
    CDevice* reopened = core.FindDeviceByMAC(mac);
    if (reopened == nullptr)
        ADD_FAILURE() << "the saved file holds no such device";
    return reopened;
}

void ExpectStoredFromCurrentHeld(const HeldFamily& family, CDevice& device, const CEmulator& emulator,
                                 const CEmulatedDevice& emulated, int preset)
{
    // A stored preset written from the current settings keeps only what they held, so it is
    // compared in the current form.
    ExpectPresetHeld(family, device, emulator, emulated, preset, family.currentForm);
}

namespace {

// A name as a header holds it: its bytes up to the first zero, at most `size` of them.
template <class Bytes>
std::string NameIn(const Bytes& header, std::size_t size = 64)
{
    const auto begin = header.begin();
    // The scan stops at `size` or the header's end, whichever comes first; with no zero in that
    // range the whole range is the name.
    const auto end = begin + std::ptrdiff_t(std::min(size, std::size_t(header.size())));
    return std::string(begin, std::find(begin, end, std::uint8_t(0)));
}

} // namespace

std::string SlotInModel(CDevice& device, int slot)
{
    // The X9 lists no presets for the wall controllers; the others label a slot with the device's name before it.
    if (auto* x9 = dynamic_cast<CX9Device*>(&device)) {
        const CX9PresetHeader* header = x9->GetPresetHeader(slot);
        return x9->IsPresetValid(slot) && header != nullptr ? header->GetName() : std::string();
    }
    std::string label = device.GetPresetLabel(slot);
    const std::string named = device.GetName() + " - ";
    // "Amp - Held 1" on a device named "Amp" becomes "Held 1"; a label without that prefix is kept
    // whole.
    if (label.starts_with(named))
        label.erase(0, named.size());
    // An unused slot is labelled "Invalid Preset", which compares as empty, matching an unstored
    // slot on the device side.
    return label == "Invalid Preset" ? std::string() : label;
}

std::string SlotInDevice(const HeldFamily& family, const CEmulator& emulator, const CEmulatedDevice& emulated, int slot)
{
    return SlotInDevice(family, PlayedOf<IEmuPlayedDevice>(emulator, emulated), slot);
}

std::string SlotInDevice(const HeldFamily& family, const IEmuPlayedDevice& played, int slot)
{
    const std::string name = family.name;
    // Slot n of each family is preset n + 1 of the emulated device; an unstored slot gives an
    // empty name.
    if (name == "R7A") {
        const CEmuR7ADevice& r7a = PlayedOf<CEmuR7ADevice>(played);
        return r7a.IsStored(slot) ? NameIn(r7a.Header(slot + 1)) : std::string();
    }
    if (name == "Q5M") {
        const CEmuQ5M& q5m = PlayedOf<CEmuQ5M>(played);
        return q5m.IsStored(slot) ? NameIn(q5m.Settings(slot + 1).header) : std::string();
    }
    if (name == "X9") {
        const CEmuX9& x9 = PlayedOf<CEmuX9>(played);
        // The X9's names take at most 44 bytes, the width of its header's name.
        return x9.IsStored(slot) ? NameIn(x9.Settings(slot + 1).header, 44) : std::string();
    }
    if (name == "R7B") {
        const CEmuR7BDevice& r7b = PlayedOf<CEmuR7BDevice>(played);
        return r7b.IsStored(slot) ? NameIn(r7b.Header(slot + 1)) : std::string();
    }
    if (name == "ZKN52") {
        const CEmuZKN52& zkn52 = PlayedOf<CEmuZKN52>(played);
        return zkn52.IsStored(slot) ? NameIn(zkn52.Preset(slot + 1).header) : std::string();
    }
    // Any family not named above is read as an R7C, which is checked with IsUsed on the preset
    // number rather than IsStored on the slot.
    const CEmuR7CDevice& r7c = PlayedOf<CEmuR7CDevice>(played);
    return r7c.IsUsed(slot + 1) ? NameIn(r7c.Header(slot + 1)) : std::string();
}

namespace {

// Where a family's header keeps what a preset holds beside its settings and its name: the recall flags, the channel
// names and the link masks; and how many bytes the header has.
struct HeaderField {
    // The label that names the field in a failure message.
    const char* what;
    // Offset of the field's first byte in the header.
    std::size_t at;
    std::size_t size;
};
struct HeaderLayout {
    // The header's length in bytes, also how many bytes are taken from the end of the model's
    // header message.
    std::size_t size;
    // Checked in this order; the first field that differs is the one reported.
    std::vector<HeaderField> fields;
};

const HeaderLayout& HeaderLayoutOf(const HeldFamily& family)
{
    // The R7A's and the Q5M's: twelve names, one link-mask byte a channel.
    static const HeaderLayout fourInputs{
        256, {{"channel names", 64, 144}, {"recall flags", 216, 4}, {"link masks", 228, 12}}};
    // The R7B's and the ZKN52's: sixteen names; the first link-mask array, a byte a channel or an int32 an output.
    static const HeaderLayout r7b{512, {{"channel names", 64, 192}, {"recall flags", 264, 4}, {"link masks", 276, 16}}};
    // The same layout as the R7B's except that its link masks are sixteen int32s, 64 bytes.
    static const HeaderLayout zkn52{512,
                                    {{"channel names", 64, 192}, {"recall flags", 264, 4}, {"link masks", 276, 64}}};
    static const HeaderLayout x9{168, {{"channel names", 44, 96}, {"link masks", 148, 8}, {"recall flags", 156, 4}}};
    static const HeaderLayout r7c{300, {{"channel names", 64, 192}, {"recall flags", 264, 4}}};
    const std::string name = family.name;
    if (name == "R7A" || name == "Q5M")
        return fourInputs;
    if (name == "R7B")
        return r7b;
    if (name == "ZKN52")
        return zkn52;
    if (name == "X9")
        return x9;
    // Any family not named above gets the R7C's layout.
    return r7c;
}

} // namespace

Image HeaderInModel(const HeldFamily& family, CDevice& device, int preset)
{
    // The header is the last `size` bytes of the header message the model would send, so a shorter
    // message yields an empty image.
    const std::size_t size = HeaderLayoutOf(family).size;
    const std::string name = family.name;
    if (name == "R7A")
        return BlockData(As<CR7ADevice>(device).NewPresetBlockMessage(preset, DEVCMD_SET_PRESET_HEADER), size);
    if (name == "Q5M")
        return BlockData(As<CQ5MDevice>(device).NewPresetMessage(preset, CQ5MDevice::kHeaderBlock), size);
    if (name == "R7B")
        return BlockData(As<CR7BDevice>(device).MakeBlockMessage(preset, CR7BDevice::kHeaderBlock), size);
    if (name == "ZKN52")
        return BlockData(As<CZKN52Device>(device).BuildBlockMessage(preset, CZKN52Device::kHeaderBlock), size);
    if (name == "X9")
        return BlockData(As<CX9Device>(device).BuildPresetMessage(preset, CX9Device::kHeaderKind), size);
    // The R7C's header comes from its preset information message.
    return BlockData(As<CR7CDevice>(device).NewPresetInfoMessage(preset), size);
}

Image HeaderInDevice(const HeldFamily& family, const IEmuPlayedDevice& played, int preset)
{
    const std::string name = family.name;
    if (name == "R7A")
        return PlayedOf<CEmuR7ADevice>(played).Header(preset);
    if (name == "Q5M") {
        const auto header = PlayedOf<CEmuQ5M>(played).Settings(preset).header;
        return Image(header.begin(), header.end());
    }
    if (name == "R7B")
        return PlayedOf<CEmuR7BDevice>(played).Header(preset);
    if (name == "ZKN52") {
        const auto header = PlayedOf<CEmuZKN52>(played).Preset(preset).header;
        return Image(header.begin(), header.end());
    }
    if (name == "X9") {
        const auto header = PlayedOf<CEmuX9>(played).Settings(preset).header;
        return Image(header.begin(), header.end());
    }
    return PlayedOf<CEmuR7CDevice>(played).Header(preset);
}

std::string HeaderDifference(const HeldFamily& family, const Image& model, const Image& held)
{
    // An empty model header means the model built no header, and nothing is compared.
    if (model.empty())
        return {};
    for (const HeaderField& field : HeaderLayoutOf(family).fields) {
        // Either image too short for a field is reported before any byte is read, so std::mismatch
        // never runs past an end.
        if (model.size() < field.at + field.size || held.size() < field.at + field.size)
            return std::string("the header is too short for its ") + field.what;
        const auto from = [&](const Image& image) { return image.begin() + std::ptrdiff_t(field.at); };
        const auto [inModel, inDevice] =
            std::mismatch(from(model), from(model) + std::ptrdiff_t(field.size), from(held));
        // The offset is counted from the header's start: a first difference in the link masks at
        // 228 on its fifth byte is reported at header byte 232.
        if (inModel != from(model) + std::ptrdiff_t(field.size))
            return std::string(field.what) + " differ at header byte " + std::to_string(inModel - model.begin()) +
                   " (model " + std::to_string(*inModel) + ", device " + std::to_string(*inDevice) + ")";
    }
    return {};
}

void ExpectSlotsHeld(const HeldFamily& family, CDevice& device, const CEmulator& emulator,
                     const CEmulatedDevice& emulated, Compared compared)
{
    for (int preset : family.stored) {
        // Under Compared::Filed, presets beyond filedPresets are skipped; other Compared values
        // check every stored slot.
        if (compared == Compared::Filed && preset > family.filedPresets)
            continue;
        const std::string inModel = SlotInModel(device, preset - 1);
        const std::string inDevice = SlotInDevice(family, emulator, emulated, preset - 1);
        EXPECT_EQ(inModel, inDevice) << family.name << " slot " << preset - 1 << " (empty: no stored preset)";
    }
    // The R7C also names its current settings; their name is compared up to the header's name
    // size.
    if (auto* r7c = dynamic_cast<CR7CDevice*>(&device)) {
        EXPECT_EQ(r7c->GetCurrentHeader().GetName(),
                  NameIn(PlayedOf<CEmuR7CDevice>(emulator, emulated).Header(0), CR7CPresetHeader::kNameSize))
            << "R7C current settings' preset name";
    }
}

} // namespace held_settings
