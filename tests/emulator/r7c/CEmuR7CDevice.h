#pragma once
// The R7C side of an emulated device: its information answer, the used flags of its 100 presets, and per preset
// (0 = the current settings, 1-100 the slots) the 300-byte preset information, the blocks of each of the 16
// channels, the lock records of each output, the eight module records, the eight source triplets, the source-select
// sets and the FIR data (configuration, coefficients, names); besides these the meter words, the status report and
// the network settings. All of it is settable by a test. Every preset starts at the factory settings. The current
// channel states and dumps are read from the current channel blocks (CEmuR7CChannel), and the single-object sets
// the program sends change them, so an edit made by any way comes back by every way of reading it. Installed on a CEmulatedDevice it answers the program's read requests from that state, keeps
// what the program writes and answers later reads from it, and sends its own reports on request. Faults for the
// receive tests: the next reply of a command cut short or carrying another first word, and the next channel-block
// or lock acknowledgement with a zero first byte. Safe from any thread.

#include "tests/emulator/CEmuFirmwareTransfer.h"
#include "tests/emulator/CEmulatedDevice.h"
#include "tests/emulator/IEmuFamily.h"
#include "tests/emulator/r7c/CEmuR7CChannel.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CEmuR7CDevice : public IEmuPlayedDevice {
public:
    static constexpr int32_t kModel = 319;
    static constexpr int kPresets = 100; // preset numbers 1-100, 0 = current
    static constexpr int kInputs = 8;
    static constexpr int kOutputs = 8;
    static constexpr int kChannels = kInputs + kOutputs;
    static constexpr int kModuleSlots = 8;
    static constexpr size_t kRecordAt = 8;        // the information record in the 104 answer
    static constexpr size_t kRecordSize = 92;     // bytes 8-99 of the 104 answer
    static constexpr size_t kHeaderSize = 300;    // preset information
    static constexpr size_t kRecallFlagsAt = 264; // the recall-flag word in the preset information
    static constexpr size_t kInputStateSize = CEmuR7CChannel::kInputStateSize;
    static constexpr size_t kOutputStateSize = CEmuR7CChannel::kOutputStateSize;
    static constexpr size_t kLockRecordsSize = 56; // gain 8, delay, high-pass, low-pass, limiter 12 each
    static constexpr size_t kBandLockSize = 24;
    static constexpr size_t kModuleRecordSize = 540; // the module record from byte 12 of 178/177 (slot form)
    static constexpr size_t kTripletSize = 24;       // three entries of 8 bytes
    static constexpr size_t kSetsSize = 256;         // 32 entries of 8 bytes
    static constexpr size_t kInputDumpSize = CEmuR7CChannel::kInputDumpSize;
    static constexpr size_t kOutputDumpSize = CEmuR7CChannel::kOutputDumpSize;
    static constexpr int kFirChunks = 4;
    static constexpr size_t kFirChunkSize = 1024;
    static constexpr size_t kFirConfigSize = 26;
    static constexpr size_t kFirNameSize = 64;
    static constexpr int kMeterWords = 57; // 56 meter words and the message error count
    static constexpr size_t kStatusSize = 76;
    // The channel's blocks as 180 carries them after its head.
    static size_t ChannelBlocksSize(int channel) { return CEmuR7CChannel::BlocksSize(channel); }

    // From the information answer (int32 model code, 4 bytes, the record); the record is cut or padded to 92
    // bytes. Every preset information holds its routing map 0-7, every channel its factory blocks, every output its
    // factory lock records (whole ranges, nothing locked, no band records); every other record is zero.
    explicit CEmuR7CDevice(std::vector<uint8_t> infoAnswer);

    void Attach(CEmulatedDevice& device);
    CEmulatedDevice::RequestHandler Handler() const;
    CEmuFirmwareTransfer& Firmware() { return m_firmware; }
    // The current settings and the presets numbered in `stored` (1-100, marked used and named "Emu Preset n")
    // take channels that differ from the factory's and from each other in every block (CEmuR7CChannel::Distinct).
    void HoldDistinctSettings(const std::vector<int>& stored);

    // --- State. `preset` is a preset number: 0 current, 1-100 the slots.
    std::vector<uint8_t> InfoAnswer() const;
    void SetInfoAnswer(std::vector<uint8_t> answer);
    bool IsUsed(int preset) const;
    void SetUsed(int preset, bool used);
    std::vector<uint8_t> Header(int preset) const;
    void SetHeader(int preset, std::vector<uint8_t> header);
    std::vector<uint8_t> ChannelBlocks(int preset, int channel) const;
    void SetChannelBlocks(int preset, int channel, std::vector<uint8_t> blocks);
    // The current channel as the device reads it from its blocks.
    CEmuR7CChannel Channel(int preset, int channel) const;
    std::vector<uint8_t> ChannelState(int channel) const; // current, in the 179 form
    // Takes the fields the 179 form carries into the current channel; the blocks keep the rest.
    void SetChannelState(int channel, std::vector<uint8_t> state);
    // The five lock records of output 0-7 (56 bytes) and its EQ-band lock records (24 bytes each).
    std::vector<uint8_t> LockRecords(int preset, int output) const;
    std::vector<uint8_t> BandLocks(int preset, int output) const;
    void SetLocks(int preset, int output, std::vector<uint8_t> records, std::vector<uint8_t> bandLocks);
    std::vector<uint8_t> ModuleRecord(int preset, int slot) const;
    void SetModuleRecord(int preset, int slot, std::vector<uint8_t> record);
    std::vector<uint8_t> Triplet(int preset, int input) const;
    void SetTriplet(int preset, int input, std::vector<uint8_t> entries);
    std::vector<uint8_t> SourceSets(int preset) const;
    void SetSourceSets(int preset, std::vector<uint8_t> entries);
    std::vector<uint8_t> FirConfig(int preset) const;
    std::vector<uint8_t> FirCoefficients(int preset, int output) const; // kFirChunks x kFirChunkSize
    void SetFirCoefficients(int preset, int output, std::vector<uint8_t> bytes);
    std::string FirName(int preset, int output) const;
    void SetFirName(int preset, int output, const std::string& name);
    std::vector<uint8_t> Dump(int channel) const;
    // Takes the fields the dump carries into the current channel, as SetChannelState does.
    void SetDump(int channel, std::vector<uint8_t> dump);
    void SetMeterWords(std::vector<int32_t> words);
    void SetStatusReport(std::vector<uint8_t> report);
    std::vector<uint8_t> NetworkSettings() const; // the last 188 payload, 6 bytes

    // --- Faults, each for the next reply of its kind only
    // The next reply to `command` keeps only its first `length` bytes.
    void CutNextReply(int32_t command, size_t length);
    // The next reply to `command` carries `word` as its first word (an index or preset number out of range).
    void ReplaceNextFirstWord(int32_t command, int32_t word);
    // The next 180 or 182 acknowledgement is a 4-byte 0 instead of a non-zero first byte.
    void AcknowledgeNextWithZero();

    // --- Changes at the device's own panel (CEmuR7CChannel::PanelSet names the fields), made on the current channel as
    // the program's set is made, and told with the notice that the settings changed (132), upon which the program
    // reads every channel again.
    bool ChangeAtPanel(int channel, int objectType, int param, int32_t value, int band = 0) override;
    std::optional<CEmuFrame> PanelSet(int channel, int objectType, int param, int32_t value, int band = 0) override;
    bool TellsPanelChangeAsSettingsChanged(int) const override { return true; }

    // --- Sent on request, to every open connection (after Attach)
    void SendMeterReport() const;                                     // 111
    void SendStatusReport() const;                                    // 128
    void SendNotify(int32_t value) const;                             // 129
    void SendSettingsChanged() const;                                 // 132
    void SendRemoteAction(const std::vector<uint8_t>& payload) const; // 135, a payload made by EmuR7CRemoteAction
    void SendChannelChanged(int32_t channel) const;                   // 187
    void SendProgress(int32_t command) const;                         // 126, 147 or 150
    // A single-block report of a channel: index = channel, sub-index = block kind.
    void SendBlockReport(int32_t channel, int32_t kind, std::vector<uint8_t> payload) const;
    void SendDump(int32_t channel) const; // {channel, -1, 104} with the channel's dump

private:
    // The level report the device sends on its own once the emulated device turns its reports on.
    void InstallLevelReport(CEmulatedDevice& device) const;
    struct Preset {
        std::vector<uint8_t> header;
        std::array<std::vector<uint8_t>, kChannels> blocks;
        std::array<std::vector<uint8_t>, kOutputs> lockRecords;
        std::array<std::vector<uint8_t>, kOutputs> bandLocks;
        std::array<std::vector<uint8_t>, kModuleSlots> modules;
        std::array<std::vector<uint8_t>, kInputs> triplets;
        std::vector<uint8_t> sets;
        std::vector<uint8_t> firConfig;
        std::array<std::vector<uint8_t>, kOutputs> firCoefficients;
        std::array<std::string, kOutputs> firNames;
    };
    struct State {
        std::mutex lock;
        std::vector<uint8_t> info;
        std::array<uint8_t, kPresets> used{};
        std::vector<Preset> presets;
        std::vector<int32_t> meters = std::vector<int32_t>(kMeterWords, 0);
        std::vector<uint8_t> status = std::vector<uint8_t>(kStatusSize, 0);
        std::vector<uint8_t> network = std::vector<uint8_t>(6, 0);
        std::map<int32_t, size_t> cutNext;
        std::map<int32_t, int32_t> firstWordNext;
        bool zeroAckNext = false;

        std::optional<std::vector<CEmuFrame>> Answer(const CEmuFrame& request);
        std::vector<uint8_t> ModuleAnswer(int32_t slot, int32_t preset) const;
        CEmuR7CChannel Current(int channel) const;
        void SetCurrent(const CEmuR7CChannel& channel);
        void Recall(int index);
        void ApplyFaults(CEmuFrame& reply);
    };
    void Send(const CEmuFrame& frame) const;

    std::shared_ptr<State> m_state;
    CEmuFirmwareTransfer m_firmware;
    CEmulatedDevice* m_device = nullptr;
};

// Payloads of the relayed wall-controller actions (135), entries addressed by MAC.
struct EmuR7CActionTarget {
    std::array<uint8_t, 6> mac{};
    int32_t type = 0; // 0 channel, 1 source slot
    int32_t channel = 0;
    int32_t slot = 0;
    int32_t value = 0; // preset index for a recall, the mute for kind 3
};
std::vector<uint8_t> EmuR7CRecallAction(const std::vector<EmuR7CActionTarget>& targets);
std::vector<uint8_t> EmuR7CGainAction(const std::vector<EmuR7CActionTarget>& targets, int32_t gain);
std::vector<uint8_t> EmuR7CMuteAction(const std::vector<EmuR7CActionTarget>& targets);
// Kind 4: the A entries name the channels routed, the B entries the source slots left off.
std::vector<uint8_t> EmuR7CRoutingAction(const std::vector<EmuR7CActionTarget>& routed,
                                         const std::vector<EmuR7CActionTarget>& off);
