#pragma once
// Emulated devices of each DSP family that hold settings no fresh device has, in their current settings and in
// stored presets (the emulator's distinct settings), and what the program's model and the emulated device hold of
// a preset, block by block in the emulator's own layouts, so that a test can compare the two. Used by the online
// tests that read such a device and by the property tests that edit and recall on it.

#include "foundation/types/CMACAddress.h"
#include "tests/emulator/CEmulator.h"
#include "tests/emulator/IEmuFamily.h"

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

class CCore;
class CDevice;
class FamilyOnline;

namespace held_settings {

using Image = std::vector<std::uint8_t>;
using Images = std::vector<Image>;

struct HeldFamily {
    const char* name; // the emulator's name of the family
    std::int32_t modelCode;
    std::vector<int> stored; // the preset numbers (slot + 1) the device holds stored presets at
    int filedPresets;        // the highest preset number a system file keeps
    // Gives the emulated device its held settings, after the family attached and before the first connection.
    void (*hold)(CEmulator& emulator, CEmulatedDevice& emulated);
    // Whether the model knows every stored preset of `stored` to be stored.
    bool (*presetsRead)(CDevice& device);
    // Preset number `preset` (0 the current settings), block by block and whole: as the model holds it, and as the
    // emulated device does.
    Images (*inModel)(CDevice& device, int preset);
    Images (*inDevice)(const IEmuPlayedDevice& played, int preset);
    // A block of the current settings' size in the reduced form the current settings compare in, for a family
    // whose device answers them in that form, since the model can know no more of them; null where they compare
    // whole.
    Image (*currentForm)(int block, const Image& image) = nullptr;
    // The same for the current settings right after a recall of a slot that recalls everything: what the recall
    // leaves of the current settings the model did not know before; null where they compare whole.
    Image (*recalledForm)(int block, const Image& image) = nullptr;
    // Links outputs `linkedOutputs` of the emulated device's current settings, which the held settings tell apart
    // (lock bytes included), as a recall of a preset whose linked channels differ leaves them; null where the
    // family's device reports no links of its own channels.
    void (*linkDiffering)(const CEmulator& emulator, const CEmulatedDevice& emulated) = nullptr;
    int linkedOutputs[2] = {0, 0};
    // The same for preset number `preset` (0 the current settings, as linkDiffering): a stored preset whose outputs
    // are linked, so that its recall changes the device's links; null where linkDiffering is.
    void (*linkPreset)(const CEmulator& emulator, const CEmulatedDevice& emulated, int preset) = nullptr;
    // The current-preset byte (slot + 1 of the slot recalled or stored last, 0 none; bit 7 set once the settings
    // changed since) as the model and as the emulated device keep it, the X9's (which names the slot itself) turned
    // into that form; null where the emulated device keeps none.
    std::uint8_t (*currentPresetInModel)(CDevice& device) = nullptr;
    std::uint8_t (*currentPresetInDevice)(const IEmuPlayedDevice& played) = nullptr;
};

void PrintTo(const HeldFamily& family, std::ostream* out);

// The six DSP families, R7A, Q5M, X9, R7B, ZKN52 and R7C.
const std::vector<HeldFamily>& HeldFamilies();
// The family the emulator names `name`; throws when no DSP family has that name.
const HeldFamily& HeldFamilyNamed(const std::string& name);
// The families whose device links its own channels (those with `linkDiffering`).
std::vector<HeldFamily> LinkingHeldFamilies();

// Gives the family's device, played where no connection reaches it (the sequence fuzz targets), its held settings
// as `hold` gives an emulated device.
void HoldPlayed(const HeldFamily& family, IEmuPlayedDevice& played);
// Links outputs `linkedOutputs` of the played device's preset number `preset` (0 the current settings) as
// linkPreset links them; nothing for a family without linkDiffering.
void LinkPlayed(const HeldFamily& family, IEmuPlayedDevice& played, int preset);

// The first emulated device of the family's model (not at factory settings).
CEmuDeviceConfig HeldDeviceConfig(const HeldFamily& family);
CMACAddress HeldDeviceMac(const CEmulatedDevice& emulated);

// Which presets a comparison takes: the current settings alone, every stored preset too, or those a system file
// keeps.
enum class Compared { Current, Stored, Filed };

// Expects the model's blocks of the current settings and of the stored presets compared to equal the emulated
// device's; a failure names the preset and the block. The presets of `storedFromCurrent` were stored from the
// current settings here and compare as ExpectStoredFromCurrentHeld does.
void ExpectModelHoldsDevice(const HeldFamily& family, CDevice& device, const CEmulator& emulator,
                            const CEmulatedDevice& emulated, Compared compared,
                            const std::vector<int>& storedFromCurrent = {});
// Expects the model's blocks of the current settings to equal the emulated device's in the form they compare in
// right after a recall of a slot that recalls everything (whole but for what the family's recall leaves unknown).
void ExpectRecalledHeld(const HeldFamily& family, CDevice& device, const CEmulator& emulator,
                        const CEmulatedDevice& emulated);
// The current settings as the model and as the emulated device hold them, in the form they compare in.
Images CurrentInModel(const HeldFamily& family, CDevice& device);
Images CurrentInDevice(const HeldFamily& family, const CEmulator& emulator, const CEmulatedDevice& emulated);
// The same of the family's device played where no connection reaches it (the sequence fuzz targets).
Images CurrentInDevice(const HeldFamily& family, const IEmuPlayedDevice& played);
// Preset number `preset` (0 the current settings) as the model and as the played device hold it, in the form the
// current settings compare in: what the device never reports of its current settings the model cannot have stored.
Images PresetInModel(const HeldFamily& family, CDevice& device, int preset);
Images PresetInDevice(const HeldFamily& family, const IEmuPlayedDevice& played, int preset);

// The name of slot `slot` (preset number slot + 1) as the model and as the emulated device hold it; empty where
// the slot holds no stored preset.
std::string SlotInModel(CDevice& device, int slot);
std::string SlotInDevice(const HeldFamily& family, const CEmulator& emulator, const CEmulatedDevice& emulated,
                         int slot);
std::string SlotInDevice(const HeldFamily& family, const IEmuPlayedDevice& played, int slot);
// The header of preset number `preset` (0 the current settings) as the model and as the played device hold it, in the
// device's layout; empty where the model writes no header of that preset.
Image HeaderInModel(const HeldFamily& family, CDevice& device, int preset);
Image HeaderInDevice(const HeldFamily& family, const IEmuPlayedDevice& played, int preset);
// Where the two differ in what a preset keeps beside its settings and its name: its recall flags, its channel names
// and its link masks (the R7C's links excepted); empty where they agree or the model's is empty.
std::string HeaderDifference(const HeldFamily& family, const Image& model, const Image& held);
// Expects the model to hold each slot of the family's stored presets stored or empty, by its name, as the emulated
// device does (Compared::Filed: those a system file keeps), and, of a family whose current settings carry the name
// of the preset recalled (the R7C's), that name too; a failure names the slot and both names.
void ExpectSlotsHeld(const HeldFamily& family, CDevice& device, const CEmulator& emulator,
                     const CEmulatedDevice& emulated, Compared compared = Compared::Stored);

// Expects stored preset `preset`, which the device and the program stored from the current settings, to be held
// alike, compared in the current settings' form: what the device never reports of its current settings the model
// cannot have stored either.
void ExpectStoredFromCurrentHeld(const HeldFamily& family, CDevice& device, const CEmulator& emulator,
                                 const CEmulatedDevice& emulated, int preset);

// Saves the system file at `path`, takes the model offline, opens the file in a new system and gives the device it
// holds with the MAC; null, with a failure recorded, when the save, the opening or the device fails.
CDevice* SaveAndOpenAgain(CCore& core, FamilyOnline& online, const std::filesystem::path& path, const CMACAddress& mac);

} // namespace held_settings
