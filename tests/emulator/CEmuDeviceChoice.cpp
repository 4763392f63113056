/*
 * Turns each `--device` argument into a family, model and sample rate, turns such a choice into an
 * emulated device's configuration, and assembles the emulator's help text. Parsing, the help's
 * model lists and the default model all get a family's models from `EmuFamilyModels`, which scans
 * the codes 1 to 999 with `Plays`. The help text is built from the fixed usage text, the rotation
 * and every family known to `CEmuFamilyRegistry`, so a newly registered family shows up in it with
 * no edit here. Parse errors are thrown as `std::invalid_argument` with a message that begins with
 * the option's name.
 */
#include "tests/emulator/CEmuDeviceChoice.h"

#include "tests/emulator/CEmuFamilyRegistry.h"
#include "tests/emulator/CEmulator.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

const char kUsage[] = R"help(usage: sondera-emulator [--device FAMILY[:MODEL[:RATE]]]... [--devices N] [--tcp-port P]
                       [--discovery-port P] [--info HEX] [--no-levels] [--help]

Plays devices on loopback until interrupted. Device n (from 0) lives at 127.0.0.(n + 2): it answers discovery
requests sent to 127.0.0.1 at the discovery port from a UDP socket on its own address, and accepts TCP connections
on its own address at the TCP port. Device n has the MAC 02:53:4E:44:00:(n + 2) and the name "<family> (n + 1)".

Options:
  --device FAMILY[:MODEL[:RATE]]
                       one more device, played by the family (R7A, Q5M, X9, R7B, ZKN52, R7C, W3L, H8Q) as a device
                       of the model (default: the family's default model, named below) at the sample rate in Hz
                       (default 96000; 48000 shows the X9's DEQ page); give it once per device, in the order of
                       their addresses
  --devices N          without --device: how many devices to play (1 to 253, default 1), the rotation below
  --tcp-port P         the devices' TCP port (default 7077; 0 picks a free one)
  --discovery-port P   the UDP port discovery requests are received on (default 7076; 0 picks a free one)
  --info HEX           the payload every device answers the information request (104) with, as hex digits,
                       instead of its family's own
  --no-levels          the DSP devices send no level reports of their own (by default each sends its family's report
                       (111) of moving levels every 150 ms while a connection is open, a muted output's level
                       silent); a poll (111) is answered with silent levels either way
  --help               this text

One device of every family at once:
  sondera-emulator --device R7A --device Q5M --device X9 --device R7B --device ZKN52 --device R7C --device W3L
                   --device H8Q

)help";

const char kPointing[] = R"help(
Point the program at it with SONDERA_DISCOVERY_ADDRESS=127.0.0.1 SONDERA_ADAPTERS=127.0.0.1, and
SONDERA_DEVICE_PORT and SONDERA_DEVICE_TCP_PORT set to the ports printed at start.
)help";

// The widest line of the help text.
constexpr size_t kHelpWidth = 116;

// The text in lines of at most `width` characters, each broken at a space (which it drops), so that a comma stays
// with the word before it; a word longer than the width stands alone on its line.
std::string WrapAtSpaces(const std::string& text, size_t width)
{
    std::string wrapped;
    size_t start = 0;
    // Example with width 5 on "aa bb cc": the last space at or before index 5 is index 5, so "aa
    // bb" becomes the first line and "cc" fits on the next one.
    while (text.size() - start > width) {
        size_t cut = text.rfind(' ', start + width);
        // No space between `start` and the width: the line is cut at the first space after it
        // instead, so an overlong word stands alone.
        if (cut == std::string::npos || cut <= start)
            cut = text.find(' ', start + width);
        // With no space left at all, the rest goes out unbroken.
        if (cut == std::string::npos)
            break;
        wrapped += text.substr(start, cut - start) + "\n";
        start = cut + 1;
    }
    return wrapped + text.substr(start);
}

std::string Upper(std::string text)
{
    // Each character goes through `unsigned char` first, because `std::toupper` is undefined for
    // negative values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// "201, 202, 204-206": runs of consecutive codes joined.
std::string ModelList(const std::vector<int32_t>& models)
{
    std::string list;
    // For {201, 202, 204, 205, 206}: the run 201-202 has two members and prints as "201, 202", and
    // the run 204-206 prints as "204-206".
    for (size_t i = 0; i < models.size();) {
        size_t end = i;
        while (end + 1 < models.size() && models[end + 1] == models[end] + 1)
            ++end;
        list += (list.empty() ? "" : ", ") + std::to_string(models[i]);
        if (end > i)
            list += (end == i + 1 ? ", " : "-") + std::to_string(models[end]);
        i = end + 1;
    }
    return list;
}

int32_t ParseNumber(const std::string& text, const std::string& what)
{
    size_t used = 0;
    int32_t value = 0;
    try {
        value = int32_t(std::stol(text, &used));
    } catch (const std::exception&) {
        used = 0;
    }
    // Rejects text that `stol` could not parse at all (it threw, or used nothing) and text with
    // trailing characters, such as "48000x".
    if (used == 0 || used != text.size())
        throw std::invalid_argument("--device: " + what + " \"" + text + "\" is not a number");
    return value;
}

// What --device plays when it names no model: the model the family plays in the rotation, else its first.
int32_t DefaultModel(const IEmuFamily& family)
{
    // `EmuFamilyModels` is called even when the family has a rotation model, because `value_or`
    // takes its argument already built.
    return family.DistinctModel().value_or(EmuFamilyModels(family).front());
}

} // namespace

std::vector<int32_t> EmuFamilyModels(const IEmuFamily& family)
{
    std::vector<int32_t> models;
    for (int32_t model = 1; model < 1000; ++model)
        if (family.Plays(model))
            models.push_back(model);
    return models;
}

CEmuDeviceChoice EmuParseDeviceChoice(const std::string& text)
{
    const size_t colon = text.find(':');
    const std::string name = Upper(text.substr(0, colon));
    CEmuDeviceChoice choice;
    // Names are compared in upper case; if two families matched, the later one in the registry
    // would win.
    for (const IEmuFamily* family : CEmuFamilyRegistry::Families())
        if (Upper(family->Name()) == name)
            choice.family = family;
    if (choice.family == nullptr)
        throw std::invalid_argument("--device: no family is named \"" + text.substr(0, colon) + "\"");
    const std::vector<int32_t> models = EmuFamilyModels(*choice.family);
    // The default model is set before the colon check, so "ZKN52", "ZKN52:" and "ZKN52::48000" all
    // get the family's default model.
    choice.model = DefaultModel(*choice.family);
    if (colon == std::string::npos)
        return choice;
    const std::string rest = text.substr(colon + 1);
    const size_t second = rest.find(':');
    if (!rest.substr(0, second).empty())
        choice.model = ParseNumber(rest.substr(0, second), "model");
    // A model given in the argument and the default model are both checked against `Plays`.
    if (!choice.family->Plays(choice.model))
        throw std::invalid_argument("--device: " + choice.family->Name() + " plays the models " + ModelList(models) +
                                    ", not " + std::to_string(choice.model));
    if (second != std::string::npos) {
        // When no rate is given, `sampleRate` keeps the value it has when `choice` is created; an
        // empty or non-numeric rate is rejected by `ParseNumber`.
        choice.sampleRate = ParseNumber(rest.substr(second + 1), "sample rate");
        if (choice.sampleRate != 48000 && choice.sampleRate != 96000)
            throw std::invalid_argument("--device: the sample rate is 48000 or 96000");
    }
    return choice;
}

CEmuDeviceConfig EmuChosenDevice(const CEmuDeviceChoice& choice, int n)
{
    CEmuDeviceConfig config = CEmulator::FamilyDevice(*choice.family, choice.model, n, choice.sampleRate);
    // Devices named with `--device` always start from factory settings, whatever `FamilyDevice`
    // set.
    config.factorySettings = true;
    return config;
}

std::string EmuHelp()
{
    std::string help = kUsage;
    std::string rotationText = "Without --device or --info the devices are distinct: the families ";
    const std::vector<const IEmuFamily*> rotation = CEmuFamilyRegistry::Rotation();
    for (size_t i = 0; i < rotation.size(); ++i) {
        if (i > 0)
            rotationText += i + 1 == rotation.size() ? " and " : ", ";
        // Example with three families: "A (model 1), B (2) and C (3)". This dereferences
        // `DistinctModel`, which relies on every rotation family having a distinct model.
        rotationText +=
            rotation[i]->Name() + (i == 0 ? " (model " : " (") + std::to_string(*rotation[i]->DistinctModel()) + ")";
    }
    help += WrapAtSpaces(rotationText + " in turn.", kHelpWidth);
    help += "\n\nEach device answers discovery and the information request (104) with: int32 model code, 4 "
            "bytes not read,\nthen its family's record (name, zero-padded, at record offset 0; MAC at 52; firmware "
            "version at 60;\nsample rate at 64; all integers little-endian):\n";
    for (const IEmuFamily* family : CEmuFamilyRegistry::Families()) {
        const std::vector<int32_t> models = EmuFamilyModels(*family);
        // The record size is the information answer's length minus its first 8 bytes: the model
        // code and the 4 bytes not read.
        const size_t record = family->InfoAnswer(models.front(), {}, family->Name(), 0).size() - 8;
        // The name is padded so the record size starts at column 10: "ZKN52" (5 letters) gets 3
        // spaces, and names of 7 letters or more get 1.
        std::string line = "  " + family->Name() + std::string(8 - std::min<size_t>(family->Name().size(), 7), ' ') +
                           std::to_string(record) + "-byte record, default model " +
                           std::to_string(DefaultModel(*family)) + ", models " + ModelList(models);
        // Lines of at most the help's width, broken after a comma.
        while (line.size() > kHelpWidth) {
            // Cuts after the last ", " that leaves the line within the width. The continuation is
            // indented 10 spaces so it lines up under the record size.
            const size_t cut = line.rfind(", ", kHelpWidth - 2);
            help += line.substr(0, cut + 1) + "\n";
            line = std::string(10, ' ') + line.substr(cut + 2);
        }
        help += line + "\n";
    }
    for (const IEmuFamily* family : CEmuFamilyRegistry::Families())
        if (const std::string paragraph = family->Help(); !paragraph.empty())
            help += "\n" + paragraph;
    help += "\nEvery other request is acknowledged with its own header and a 4-byte 0; keep-alives (1066) are "
            "answered\nwith the value 2222.\n";
    help += kPointing;
    return help;
}
