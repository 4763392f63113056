// The R7C device's preset, locked-preset and library files, the imports of the four-input sibling family's preset
// and library files, and the panel's file commands. Reading and writing go through the shared file rules
// (PresetFiles.h): every file is read whole into temporaries and checked before anything of the device changes, and
// every file is written in one atomic step. UI thread only.

#include "devices/r7c/CR7CDevice.h"

#include "comm/CDeviceMessage.h"
#include "comm/dsp/BlockBytes.h"
#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "core/IUserInterface.h"
#include "devices/r7c/R7CQ5MForms.h"
#include "devices/shared/CQ5MPresetHeader.h"
#include "devices/shared/CQ5MSettings.h"
#include "devices/shared/DspFirmware.h"
#include "devices/shared/PresetFiles.h"
#include "platform/CModalService.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

// Version 2 libraries hold kPresetSlots entries and version 1 libraries hold 30; LoadLibraryFile's
// entriesOf gives 0 entries for any other version.
constexpr std::int32_t kR7CLibraryVersion = 2;
constexpr std::int32_t kR7COlderLibraryVersion = 1;
constexpr int kR7COlderLibrarySlots = 30;
constexpr std::int32_t kR7CQ5MLibraryVersion = 1;
constexpr int kR7CQ5MLibrarySlots = 30;
// Progress units of a library preset: its channel blocks, output locks and module slots as the device answers them
// (its preset information moves none).
constexpr int kR7CUnitsPerPreset = 5;
// An imported sibling library counts four units per stored preset. QueueLoadedLibrary multiplies
// this by the number of stored slots and adds no FIR units for such a library.
constexpr int kR7CUnitsPerQ5MPreset = 4;
// R7CQ5MImportDefaults adds this to each default dynamics threshold and makes it the block's
// maxLevel.
constexpr std::int32_t kR7CQ5MOffset = CR7CSettings::kMaxLevel;

// Both parts are handed to AskSavePath and AskLibrarySavePath to build the save dialogs.
const preset_files::FileNames kR7CFileNames{"R7C", "R7C"};

using R7CEntry = preset_files::Entry<CR7CPresetHeader, CR7CSettings>;
using R7CQ5MEntry = preset_files::Entry<CQ5MPresetHeader, CQ5MSettings>;

// Every value field of the filter is overwritten, so nothing from an earlier state survives. Only
// frequency, type and flags differ between the high-pass and low-pass defaults below.
void R7CQ5MCrossover(CFilterObj& filter, std::int32_t frequency, std::int32_t type, std::uint8_t flags)
{
    filter.gain = 0;
    filter.frequency = frequency;
    filter.q = 100;
    filter.type = type;
    filter.flags = flags;
    filter.lockBits = 0;
}

} // namespace

// Sibling files are read over these values, in a single preset file, in each library slot and in
// an output-channel import. Any item a file does not carry keeps the default set here.
void R7CQ5MImportDefaults(CQ5MSettings& s)
{
    // There is one frequency per band index, shared by input and output EQ bands. The loops index
    // this table with b, so kInputBands and kOutputBands must not exceed eight.
    static constexpr std::int32_t kBandFrequencies[] = {6350, 12500, 25000, 50000, 100000, 200000, 400000, 800000};
    for (CGainObj& gain : s.gains)
        gain.SetDefaults();
    for (CDelayObj& delay : s.delays)
        delay.SetDefaults();
    // Each block starts from its own defaults and then has its threshold raised by kR7CQ5MOffset.
    // For example, a default threshold of -10 becomes kR7CQ5MOffset - 10, and maxLevel becomes
    // kR7CQ5MOffset.
    const auto dynamics = [](auto& block) {
        block.SetDefaults();
        block.threshold += kR7CQ5MOffset;
        block.maxLevel = kR7CQ5MOffset;
    };
    for (int i = 0; i < CQ5MSettings::kInputs; ++i) {
        for (int b = 0; b < CQ5MSettings::kInputBands; ++b)
            s.InputBand(i, b).ResetToFrequency(kBandFrequencies[b]);
        // All input and output high-passes share one form (1000, type 108, flags 0). Output
        // low-passes differ in frequency, type and flags.
        R7CQ5MCrossover(s.inputHighPass[std::size_t(i)], 1000, 108, 0);
        for (int b = 0; b < CQ5MSettings::kDynamicBands; ++b)
            dynamics(s.InputDynamicBand(i, b));
        dynamics(s.compressors[std::size_t(i)]);
    }
    for (int o = 0; o < CQ5MSettings::kOutputs; ++o) {
        for (int b = 0; b < CQ5MSettings::kOutputBands; ++b)
            s.OutputBand(o, b).ResetToFrequency(kBandFrequencies[b]);
        R7CQ5MCrossover(s.outputHighPass[std::size_t(o)], 1000, 108, 0);
        R7CQ5MCrossover(s.outputLowPass[std::size_t(o)], 2000000, 208, 1);
        for (int b = 0; b < CQ5MSettings::kDynamicBands; ++b)
            dynamics(s.OutputDynamicBand(o, b));
        dynamics(s.limiters[std::size_t(o)]);
    }
    // Matrix gains are defaulted too, because R7CMapQ5MOutputs reads one per input for each
    // output.
    for (CGainObj& gain : s.matrixGains)
        gain.SetDefaults();
}

// Only these five fields are copied; any other field of to keeps its value.
void R7CTakeGainValues(CGainObj& to, const CGainObj& from)
{
    to.gain = from.gain;
    to.gain2 = from.gain2;
    to.gain3 = from.gain3;
    to.flags = from.flags;
    to.lockBits = from.lockBits;
}

// Only the two delay values and the lock bits are copied; the rest of to is kept.
void R7CTakeDelayValues(CDelayObj& to, const CDelayObj& from)
{
    to.delay = from.delay;
    to.delay2 = from.delay2;
    to.lockBits = from.lockBits;
}

// The loop runs over the R7C outputs and indexes the sibling's output arrays with the same k, so
// the sibling must have at least that many outputs. Gains and delays are numbered with inputs
// first, so output k is at kInputs + k. The matrix gain from input j to output k is at j *
// kOutputs + k. For example, if kOutputs were 4, input 2 to output 1 would be index 9.
void R7CMapQ5MOutputs(const CQ5MSettings& q5m, CR7CSettings& settings)
{
    for (int k = 0; k < CR7CSettings::kOutputs; ++k) {
        CR7COutputChannel& out = settings.outputs[std::size_t(k)];
        const auto q = std::size_t(CQ5MSettings::kInputs + k);
        out.highPass = q5m.outputHighPass[std::size_t(k)];
        out.lowPass = q5m.outputLowPass[std::size_t(k)];
        R7CTakeGainValues(out.gain, q5m.gains[q]);
        R7CTakeDelayValues(out.delay, q5m.delays[q]);
        for (int j = 0; j < CQ5MSettings::kInputs; ++j)
            R7CTakeGainValues(out.sourceGains[std::size_t(j)],
                              q5m.matrixGains[std::size_t(j * CQ5MSettings::kOutputs + k)]);
        // The output is rebound to its own bound locks after its blocks have been overwritten by
        // the copies above.
        out.BindLocks(out.GetBoundLocks());
    }
}

// Sibling input names keep their index, and sibling output names move past the R7C inputs. For
// example, with four sibling inputs and R7C kInputs of 8, sibling channel 5 lands at 8 + 5 - 4 =
// 9.
void R7CMapQ5MHeader(const CQ5MPresetHeader& q5m, CR7CPresetHeader& header)
{
    header.name = q5m.name;
    for (int c = 0; c < CQ5MSettings::kChannels; ++c) {
        const int to = c < CQ5MSettings::kInputs ? c : CR7CSettings::kInputs + c - CQ5MSettings::kInputs;
        header.channelNames[std::size_t(to)] = q5m.channelNames[std::size_t(c)];
    }
    header.reserved260 = q5m.reserved212;
    header.recallFlags = q5m.recallFlags;
    header.reserved272 = q5m.reserved224;
    // The FIR fields are reset rather than kept from whatever header the caller passed in.
    header.ResetFirFields();
}

void R7CTakeQ5MRateAndRouting(const CQ5MPresetHeader& q5m, CR7CPresetHeader& header)
{
    header.sampleRate = q5m.sampleRate;
    header.routingMode = q5m.routingMode;
}

// ---- applying a checked file ----

void CR7CDevice::RefreshAfterBulkChange(bool showPage)
{
    // A null panel skips only the curve and page refresh; RefreshPanelWindow always runs. Every
    // caller in this file passes false.
    if (m_panel) {
        m_panel->InvalidateAllCurves();
        if (showPage)
            m_panel->ShowPage(m_panel->GetCurrentPage());
    }
    RefreshPanelWindow();
}

// The records are replaced and the current preset is queued while the mutex is held once. This way
// the queued messages are built from the new records before any other holder of the mutex can see
// them.
void CR7CDevice::ApplyLoadedPreset(const CR7CPresetHeader& header, const CR7CSettings& settings, bool clearLocks)
{
    {
        std::lock_guard lock(GetMutex());
        m_header = header;
        // The outputs keep their lock records: assignment takes the values only.
        *m_settings = settings;
        // Only the password route for a locked file passes true.
        if (clearLocks)
            m_settings->ClearLocks();
        m_channelFlags.fill(0);
        m_channelWords.fill(0);
        QueueCurrentPreset();
    }
    // The file's settings are no stored preset: none is current.
    m_info.currentPreset = 0;
    RefreshAfterBulkChange(false);
}

// Returns false and queues nothing when none of the first count slots is stored. Each empty slot
// gets a delete message carrying its 0-based index, while stored slots are sent as 1-based preset
// numbers. For example, three stored R7C presets give 15 units plus whatever QueueFirOf returns,
// and three stored sibling presets give 12 units.
bool CR7CDevice::QueueLoadedLibrary(int count, bool fromR7C)
{
    // The stored slots are counted before anything is queued, so an empty library does not even
    // send deletes.
    int stored = 0;
    for (int k = 0; k < count; ++k)
        stored += m_presetUsed[std::size_t(k)] != 0 ? 1 : 0;
    if (stored == 0)
        return false;
    {
        std::lock_guard lock(GetMutex());
        // The count restarts from zero for this load; the total is only set after all the messages
        // are queued.
        m_progressDone = 0;
        int total = (fromR7C ? kR7CUnitsPerPreset : kR7CUnitsPerQ5MPreset) * stored;
        for (int k = 0; k < count; ++k) {
            const int preset = k + 1;
            if (m_presetUsed[std::size_t(k)] == 0) {
                std::vector<std::uint8_t> payload(4, 0);
                block_bytes::SetInt(payload.data(), k);
                QueueMessage(NewMessage(DEVCMD_DELETE_PRESET, std::move(payload), 250, 100));
                continue;
            }
            // What the slot's messages write is the slot as the library put it into the records.
            const QueueingScope write(*this, SlotWrite{k, SlotImage(k, k, true)});
            // The slot's name and the rest of its information first, as a session sends a stored preset: without
            // it the device keeps its own while the model shows the library's.
            QueueMessage(NewPresetInfoMessage(preset));
            for (int channel = 0; channel < kChannels; ++channel)
                QueueMessage(NewChannelBlockMessage(channel, preset));
            for (int channel = kInputs; channel < kChannels; ++channel)
                QueueMessage(NewOutputLocksMessage(channel, preset));
            for (int slot = 0; slot < kModuleSlots; ++slot)
                QueueMessage(NewModuleSlotMessage(slot, preset));
            // Sibling presets get the FIR switched off instead of an upload and add no units to
            // the total.
            if (!fromR7C)
                SendFIROff(preset);
            else // the device reports each coefficient chunk and the names it takes: those the upload really queued
                total += QueueFirOf(preset);
        }
        // Set under the lock the queue is sent under: no reply is counted against a total it is not part of.
        m_progressTotal = total;
    }
    RefreshPanelWindow();
    return true;
}

// ---- preset files ----

bool CR7CDevice::LoadPresetFile(const std::filesystem::path& path)
{
    // The records start from the "Name" reset, so items the file lacks keep those values.
    // ReadPreset fills only the entry, so a failed read leaves the device untouched.
    R7CEntry entry;
    ResetPresetRecords(*entry.settings, entry.header, "Name");
    if (!preset_files::ReadPreset(path, entry))
        return false;
    ApplyLoadedPreset(entry.header, *entry.settings, false);
    return true;
}

bool CR7CDevice::LoadLockedPresetFile(const std::filesystem::path& path)
{
    R7CEntry entry;
    ResetPresetRecords(*entry.settings, entry.header, "Name");
    CUTF8String storedPassword;
    if (!preset_files::ReadLocked(path, entry, storedPassword))
        return false;
    // The locks read from the file are kept (clearLocks false). Only the password route clears
    // them.
    ApplyLoadedPreset(entry.header, *entry.settings, false);
    return true;
}

bool CR7CDevice::LoadLockedPresetFileWithPassword(const std::filesystem::path& path,
                                                  const std::function<std::optional<std::string>()>& askPassword)
{
    R7CEntry entry;
    ResetPresetRecords(*entry.settings, entry.header, "Name");
    if (!preset_files::ReadLockedWithPassword(path, entry, askPassword))
        return false;
    ApplyLoadedPreset(entry.header, *entry.settings, true);
    return true;
}

bool CR7CDevice::ImportQ5MPresetFile(const std::filesystem::path& path)
{
    // The sibling preset is read over the import defaults. The R7C header starts as a copy of the
    // current header and then goes through ResetPresetRecords, so whatever that reset leaves alone
    // stays as the device has it.
    R7CQ5MEntry entry;
    R7CQ5MImportDefaults(*entry.settings);
    if (!preset_files::ReadPreset(path, entry))
        return false;
    CR7CPresetHeader header = m_header;
    auto settings = std::make_unique<CR7CSettings>();
    ResetPresetRecords(*settings, header, "Name");
    R7CMapQ5MOutputs(*entry.settings, *settings);
    R7CMapQ5MHeader(entry.header, header);
    R7CTakeQ5MRateAndRouting(entry.header, header);
    ApplyLoadedPreset(header, *settings, false);
    return true;
}

bool CR7CDevice::SavePresetFile(const std::filesystem::path& path)
{
    // The mutex is held for the whole write, so the header and settings cannot change halfway
    // through.
    std::lock_guard lock(GetMutex());
    return preset_files::WritePreset(path, m_header, *m_settings);
}

// ---- libraries ----

bool CR7CDevice::LoadLibraryFile(const std::filesystem::path& path)
{
    // The file's version decides how many entries LoadLibrary reads.
    const auto entriesOf = [](std::int32_t version) {
        return version == kR7CLibraryVersion        ? kPresetSlots
               : version == kR7COlderLibraryVersion ? kR7COlderLibrarySlots
                                                    : 0;
    };
    const auto reset = [this](CR7CPresetHeader& header, CR7CSettings& settings) {
        ResetPresetRecords(settings, header, "Name");
    };
    // The first callback stores one checked entry into its slot. The second queues the loaded
    // library with fromR7C true, and its result is what this method returns.
    return preset_files::LoadLibrary<CR7CPresetHeader, CR7CSettings>(
        path, entriesOf, reset, TakesLockedSettings(m_info.firmwareVersion), m_presetUsed.size(), m_presetUsed,
        [&](std::size_t slot, R7CEntry& entry) {
            m_presetHeaders[slot] = entry.header;
            m_presets.Edit(slot).settings = *entry.settings;
        },
        [&](int count) { return QueueLoadedLibrary(count, true); });
}

bool CR7CDevice::ImportQ5MLibraryFile(const std::filesystem::path& path)
{
    // Only version 1 sibling libraries are accepted, with 30 entries each.
    const auto entriesOf = [](std::int32_t version) {
        return version == kR7CQ5MLibraryVersion ? kR7CQ5MLibrarySlots : 0;
    };
    const auto reset = [](CQ5MPresetHeader&, CQ5MSettings& settings) { R7CQ5MImportDefaults(settings); };
    // The sibling's presets come without R7C output locks: no firmware test applies to them.
    return preset_files::LoadLibrary<CQ5MPresetHeader, CQ5MSettings>(
        path, entriesOf, reset, true, m_presetUsed.size(), m_presetUsed,
        [&](std::size_t slot, R7CQ5MEntry& entry) {
            // Each slot is reset before mapping, so fields the sibling does not fill get defaults
            // instead of the slot's previous contents.
            CR7CPresetHeader& header = m_presetHeaders[slot];
            CR7CSettings& settings = m_presets.Edit(slot).settings;
            ResetPresetRecords(settings, header, "Name");
            R7CMapQ5MOutputs(*entry.settings, settings);
            R7CMapQ5MHeader(entry.header, header);
            R7CTakeQ5MRateAndRouting(entry.header, header);
        },
        [&](int count) { return QueueLoadedLibrary(count, false); });
}

// The in-memory slot records are written at the current version with kPresetSlots entries.
bool CR7CDevice::SaveLibraryFile(const std::filesystem::path& path)
{
    // Every slot goes into the file, stored or not.
    return preset_files::WriteLibrary(path, kR7CLibraryVersion, std::span<const std::uint8_t>(m_presetUsed),
                                      m_presetHeaders, m_presets, kPresetSlots);
}

// ---- the panel's commands ----

void CR7CDevice::OpenPresetFileCommand(bool shiftHeld)
{
    // Locked preset files are offered only when the firmware takes locked settings.
    const std::string patterns =
        TakesLockedSettings(m_info.firmwareVersion) ? "*.R7Cpre;*.R7Clpre;*.q5mpre" : "*.R7Cpre;*.q5mpre";
    CFileDialogOptions options;
    options.title = "Open R7C Preset File";
    options.filter = "R7C & Q5M Preset Files (" + patterns + ")|" + patterns + "||";
    options.defaultExtension = "R7Cpre";
    const std::optional<std::string> path = CModalService::Get().GetOpenFileName(options);
    if (!path)
        return;
    // The extension is compared exactly, and any other extension does nothing. The load results
    // are not looked at here, because each load leaves the device unchanged when it fails.
    const std::string extension = preset_files::ExtensionOf(*path);
    if (extension == "R7Cpre") {
        LoadPresetFile(*path);
    } else if (extension == "q5mpre") {
        ImportQ5MPresetFile(*path);
    } else if (extension == "R7Clpre") {
        // Without Shift, a locked preset loads with its locks. With Shift, a password is asked for
        // and the locks are cleared; a missing user interface yields no password.
        if (!shiftHeld) {
            LoadLockedPresetFile(*path);
            return;
        }
        LoadLockedPresetFileWithPassword(*path, [] {
            IUserInterface* ui = IUserInterface::Get();
            return ui ? ui->AskPassword("Enter Password") : std::nullopt;
        });
    }
}

void CR7CDevice::SavePresetFileCommand(bool shiftHeld)
{
    // Shift never saves anything; it warns only when the current settings carry output locks.
    if (shiftHeld) {
        // This family writes no locked preset: Shift only tells why settings with locks cannot be locked again.
        if (m_settings->HasOutputLocks())
            preset_files::Warn(preset_files::kCannotRelock);
        return;
    }
    // A cancelled dialog returns no path, and nothing is written.
    if (const std::optional<std::string> path = preset_files::AskSavePath(kR7CFileNames, "Preset File", "pre"))
        SavePresetFile(*path);
}

void CR7CDevice::SaveLibraryFileCommand()
{
    // Nothing is saved when the dialog returns no path.
    if (const std::optional<std::string> path = preset_files::AskLibrarySavePath(kR7CFileNames))
        SaveLibraryFile(*path);
}

void CR7CDevice::OpenLibraryFileCommand()
{
    CFileDialogOptions options;
    options.title = "Open R7C Library File";
    options.filter = "R7C & Q5M Library Files (*.R7Clib;*.q5mlib)|*.R7Clib;*.q5mlib||";
    options.defaultExtension = "R7Clib";
    const std::optional<std::string> path = CModalService::Get().GetOpenFileName(options);
    if (!path)
        return;
    const std::string extension = preset_files::ExtensionOf(*path);
    // This stays false for any extension other than the two library extensions.
    bool queued = false;
    if (extension == "R7Clib")
        queued = LoadLibraryFile(*path);
    else if (extension == "q5mlib")
        queued = ImportQ5MLibraryFile(*path);
    // A refused file shows why and sends nothing: no progress dialog waits for replies that never come.
    if (!queued || !IsOnline())
        return;
    // Without a user interface, the queue is still sent but no progress is shown.
    if (IUserInterface* ui = IUserInterface::Get())
        ui->RunDeviceProgress(*this, "Load Library File");
}
