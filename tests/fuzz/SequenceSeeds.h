#pragma once
// The steps a sequence target's input plays (FamilySequenceFuzz.h), the fields its edits and its device's panel
// changes reach, and the seeds its runs start from.

#include "tests/fuzz/FuzzSeeds.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

// The steps of an input, in the order their byte values pick them.
enum class SequenceStep : std::uint8_t {
    Edit,          // a user's change of one field of a channel's block (SequenceFields): channel, field and value
    Recall,        // the user recalls a slot
    Store,         // the user stores the current settings into a slot
    Delete,        // the user deletes a slot
    Rename,        // the user renames a slot
    WriteHead,     // the connection writes the queue's head
    WaitOver,      // the reply wait runs out: written again, given up or the connection dropped
    DeviceTakes,   // the device takes the oldest write it read and answers it
    Receive,       // the connection receives the oldest frame the device sent
    Ignored,       // the device, busy, drops the oldest write it read: neither done nor answered
    DeviceRecalls, // the device recalls a slot by itself
    DeviceChanges, // the device makes by itself a set the program wrote before, and tells of it
    TimePasses,    // the clock moves on: a further answer may come late
    Drop,          // the connection drops; the device is connected again and read
    PanelChange, // a field of a channel's block changed at the device's own panel (PanelFields), its links carrying it
    Link,        // the user links two channels of a side in the program, or unlinks one
    File,        // the user saves or opens a preset file or a library file
    DeviceLinks, // the device links two channels of a side at its own panel, or unlinks one, and tells of it
    TakenWrittenAgain, // the device takes the oldest write it read only once the connection wrote it again: two answers
    RecallOptions,     // the user ticks or clears one of a slot's recall-option boxes in the preset list
    Name,              // the user names the device, or a channel where the family's device keeps channel names
    Count
};

// A field the user edits: the address's object type and parameter, and the values the step takes, `levels` of them
// `step` apart from `lowest`. A field of a block that has bands (or, in the matrix, inputs) takes the band (the
// input) from the value byte's high bits. The program holds every value to its block's ranges, so a value past them
// is sent as the program holds it.
struct SequenceField {
    const char* what;
    std::int32_t kind;
    std::int32_t param;
    std::int32_t lowest;
    std::int32_t step;
    std::int32_t levels;
    bool banded = false;
};

// Of every block kind the families hold; a family without one (its model answers no value at the address) skips
// the step.
inline const std::vector<SequenceField>& SequenceFields()
{
    static const std::vector<SequenceField> fields = {
        {"gain", 0, 0, -3000, 200, 16},
        {"mute", 0, 1, 0, 1, 2},
        {"polarity", 0, 2, 0, 1, 2},
        {"delay", 2, 0, 0, 100, 16},
        {"matrix gain", 1, 0, -3000, 200, 16, true},
        {"filter gain", 3, 1, -1500, 200, 16, true},
        {"filter frequency", 3, 2, 2000, 130000, 16, true},
        {"filter Q", 3, 3, 50, 60, 16, true},
        {"filter type", 3, 4, 0, 1, 12, true},
        {"filter bypass", 3, 5, 0, 1, 2, true},
        {"limiter threshold", 4, 0, -3000, 340, 16},
        {"limiter attack", 4, 1, 100, 6000, 16},
        {"limiter release factor", 4, 2, 2, 2, 16},
        {"limiter clip threshold", 4, 3, 200, 60, 16},
        {"limiter clip release factor", 4, 4, 2, 2, 16},
        {"limiter automatic mode", 4, 5, 0, 1, 2},
        {"limiter parameter 11", 4, 11, 0, 1, 2},
        {"limiter parameter 12", 4, 12, 0, 1, 2},
        {"compressor threshold", 5, 0, -3000, 340, 16},
        {"compressor ratio", 5, 1, 1, 1, 16},
        {"compressor attack", 5, 2, 100, 6000, 16},
        {"compressor release", 5, 3, 1000, 45000, 16},
        {"compressor knee", 5, 4, 0, 80, 16},
        {"dynamic-EQ gain", 6, 1, 600, 80, 16, true},
        {"dynamic-EQ frequency", 6, 2, 2000, 130000, 16, true},
        {"dynamic-EQ Q", 6, 3, 50, 60, 16, true},
        {"dynamic-EQ type", 6, 4, 0, 1, 3, true},
        {"dynamic-EQ threshold", 6, 5, -3000, 340, 16, true},
        {"dynamic-EQ ratio", 6, 6, 2, 1, 15, true},
        {"dynamic-EQ attack", 6, 7, 100, 6000, 16, true},
        {"dynamic-EQ release", 6, 8, 1000, 45000, 16, true},
        {"dynamic-EQ bypass", 6, 11, 0, 1, 2, true},
        {"network crosspoint gain", 12, 0, -3000, 200, 16, true},
        {"network crosspoint mute", 12, 1, 0, 1, 2, true},
        {"offset gain", 13, 0, -1500, 200, 16},
        {"network input gain", 14, 0, -3000, 200, 16},
        {"graphic EQ band gain", 11, 0, -1500, 200, 16, true},
        {"graphic EQ bypass", 11, 1, 0, 1, 2},
        {"graphic EQ flatten", 11, 2, 1, 1, 1},
        // The limiter of two sections, split at a frequency, that is a block kind of its own.
        {"two-section limiter split frequency", 16, 0, 5000, 60000, 16},
        {"two-section limiter threshold 1", 16, 1, -3000, 340, 16},
        {"two-section limiter attack 1", 16, 2, 100, 6000, 16},
        {"two-section limiter release factor 1", 16, 3, 2, 2, 16},
        {"two-section limiter threshold 2", 16, 4, -3000, 340, 16},
        {"two-section limiter attack 2", 16, 5, 100, 6000, 16},
        {"two-section limiter release factor 2", 16, 6, 2, 2, 16},
        {"two-section limiter clip threshold 1", 16, 7, 200, 60, 16},
        {"two-section limiter clip release factor 1", 16, 8, 2, 2, 16},
        {"two-section limiter clip threshold 2", 16, 9, 200, 60, 16},
        {"two-section limiter clip release factor 2", 16, 10, 2, 2, 16},
        {"two-section limiter automatic mode", 16, 11, 0, 1, 2},
        {"two-section limiter band mode", 16, 12, 0, 1, 2},
        // A channel's source selects (the sub-index names the select).
        {"source select channel", 17, 0, 0, 1, 16, true},
        {"source select kind", 17, 1, 0, 1, 4, true},
    };
    return fields;
}

// The fields a change at the device's own panel reaches (those IEmuPlayedDevice::ChangeAtPanel names), in device
// units (thresholds relative to the device's maximum level) and within what a device holds, as the device's panel
// keeps them there. A banded field takes the band (the crosspoint's input) from the value byte's high bits.
inline const std::vector<SequenceField>& PanelFields()
{
    static const std::vector<SequenceField> fields = {
        {"gain", 0, 0, -3000, 200, 16},
        {"mute", 0, 1, 0, 1, 2},
        {"polarity", 0, 2, 0, 1, 2},
        {"delay", 2, 0, 0, 100, 16},
        {"filter gain", 3, 1, -1500, 200, 16, true},
        {"filter frequency", 3, 2, 2000, 130000, 16, true},
        {"filter Q", 3, 3, 50, 60, 16, true},
        {"filter bypass", 3, 5, 0, 1, 2, true},
        {"limiter threshold", 4, 0, -2000, 130, 16},
        {"limiter attack", 4, 1, 100, 6000, 16},
        {"limiter release factor", 4, 2, 2, 2, 16},
        {"limiter clip threshold", 4, 3, 200, 60, 16},
        {"limiter clip release factor", 4, 4, 2, 2, 16},
        {"limiter automatic mode", 4, 5, 0, 1, 2},
        {"compressor threshold", 5, 0, -5000, 300, 16},
        {"compressor ratio", 5, 1, 1, 1, 16},
        {"compressor attack", 5, 2, 100, 6000, 16},
        {"compressor release", 5, 3, 100000, 40000, 16},
        {"compressor knee", 5, 4, 0, 80, 16},
        {"dynamic-EQ gain", 6, 1, 600, 80, 16, true},
        {"dynamic-EQ frequency", 6, 2, 2000, 130000, 16, true},
        {"dynamic-EQ Q", 6, 3, 50, 60, 16, true},
        {"dynamic-EQ threshold", 6, 5, -5000, 300, 16, true},
        {"dynamic-EQ ratio", 6, 6, 2, 1, 15, true},
        {"dynamic-EQ attack", 6, 7, 100, 6000, 16, true},
        {"dynamic-EQ release", 6, 8, 100000, 40000, 16, true},
        {"filter type", 3, 4, 0, 1, 9, true},
        {"dynamic-EQ type", 6, 4, 0, 1, 3, true},
        {"dynamic-EQ bypass", 6, 11, 0, 1, 2, true},
        {"matrix gain", 1, 0, -3000, 200, 16, true},
        {"matrix mute", 1, 1, 0, 1, 2, true},
        {"network crosspoint gain", 12, 0, -3000, 200, 16, true},
        {"offset gain", 13, 0, -1500, 200, 16},
        {"graphic EQ band gain", 11, 0, -1500, 200, 16, true},
        {"graphic EQ bypass", 11, 1, 0, 1, 2},
        {"two-section limiter threshold 1", 16, 1, -2000, 130, 16},
        {"two-section limiter attack 1", 16, 2, 100, 6000, 16},
        {"two-section limiter release factor 1", 16, 3, 2, 2, 16},
        {"two-section limiter clip threshold 1", 16, 7, 200, 60, 16},
        {"two-section limiter clip release factor 1", 16, 8, 2, 2, 16},
        {"two-section limiter automatic mode", 16, 11, 0, 1, 2},
    };
    return fields;
}

// A step's channel byte at or above this names one of the two outputs the device starts with linked (its low bit
// which), on a family whose device links its channels; below, any channel.
constexpr std::uint8_t kLinkedChannel = 0xF0;

// A seed's step: its kind and argument bytes.
struct SequenceSeedStep {
    SequenceStep kind;
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    std::uint8_t c = 0;
};

inline FuzzInput SequenceInput(std::initializer_list<SequenceSeedStep> steps)
{
    FuzzInput bytes;
    for (const SequenceSeedStep& step : steps)
        bytes.insert(bytes.end(), {std::uint8_t(step.kind), step.a, step.b, step.c});
    return bytes;
}

// The rows of SequenceFields and PanelFields the seeds name.
namespace sequence_rows {
constexpr std::uint8_t kGain = 0, kMute = 1, kPolarity = 2, kDelay = 3, kMatrixGain = 4, kFilterGain = 5, kFilterQ = 7,
                       kLimiterThreshold = 10, kLimiterAttack = 11, kLimiterClip = 13, kLimiterAuto = 15,
                       kCompressorRatio = 19, kCompressorRelease = 21, kCompressorKnee = 22, kDeqGain = 23,
                       kDeqBypass = 31, kNetworkCrosspointGain = 32, kOffsetGain = 34, kNetworkInputGain = 35,
                       kGraphicEqGain = 36, kTwoSectionSplit = 39, kTwoSectionThreshold1 = 40,
                       kTwoSectionThreshold2 = 43, kTwoSectionRelease2 = 45, kTwoSectionAuto = 50,
                       kTwoSectionBandMode = 51, kSourceKind = 53;
constexpr std::uint8_t kPanelGain = 0, kPanelDelay = 3, kPanelFilterGain = 4, kPanelFilterFrequency = 5,
                       kPanelFilterBypass = 7, kPanelLimiterThreshold = 8, kPanelLimiterAttack = 9,
                       kPanelLimiterClip = 11, kPanelLimiterAuto = 13, kPanelCompressorRatio = 15,
                       kPanelCompressorAttack = 16, kPanelCompressorRelease = 17, kPanelCompressorKnee = 18,
                       kPanelDeqGain = 19, kPanelFilterType = 26, kPanelDeqBypass = 28, kPanelMatrixGain = 29,
                       kPanelGraphicEqGain = 33, kPanelTwoSectionThreshold1 = 35, kPanelTwoSectionAuto = 40;
} // namespace sequence_rows

// A mute set written again for want of its answer, the device recalling a slot between taking the two writes: the
// answer to the second tells that the device did the set again, and its link carried what a set carries. With the
// first answer received before the device's recall, the second comes only after the clock passed every wait a write
// again would take: the device answers in order, so it is still a further answer.
inline FuzzInput MuteAnsweredAgainAcrossRecall(bool firstAnswerFirst)
{
    using enum SequenceStep;
    if (firstAnswerFirst)
        return SequenceInput({{Edit, 2, sequence_rows::kMute, 1},
                              {WriteHead},
                              {DeviceTakes},
                              {WaitOver},
                              {Receive},
                              {DeviceRecalls, 0},
                              {TimePasses, 8}});
    return SequenceInput({{Edit, 2, sequence_rows::kMute, 1},
                          {WriteHead},
                          {DeviceTakes},
                          {TimePasses, 40},
                          {WaitOver},
                          {DeviceRecalls, 0},
                          {Receive}});
}

// A preset file saved, a gain set, and the file opened while the set waits: the set's answer, which comes after the
// model took the file, must not put the set's value back over the file's, which the device takes next.
inline FuzzInput PresetFileOpenedBehindSet()
{
    using enum SequenceStep;
    return SequenceInput({{File, 0}, {Edit, 0, sequence_rows::kGain, 9}, {File, 1}});
}

// A matrix gain set and a store queued behind it, neither written yet: the device stores what the set left.
inline FuzzInput MatrixSetBehindStore()
{
    using enum SequenceStep;
    return SequenceInput({{Edit, 2, sequence_rows::kMatrixGain, 0}, {Store, 0}});
}

// A recall of the slot whose preset links the outputs, a gain set of input 1 and inputs 0 and 1 (the ZKN52: outputs)
// linked in the program, all waiting: the link's copy of input 0 onto input 1 and the blocks it writes are made from the model as it was
// before the recall, which the device takes first.
inline FuzzInput InputsLinkedBehindRecall()
{
    using enum SequenceStep;
    return SequenceInput({{Recall, 2}, {Edit, 1, sequence_rows::kGain, 1}, {Link, 3, 0, 1}});
}

// Two outputs linked in the program, alone.
inline FuzzInput OutputsLinkedInProgram()
{
    return SequenceInput({{SequenceStep::Link, 0, 1, 1}});
}

// Inputs 2 and 3 linked in the program; a filter band's Q set on input 0, then input 3's compressor release, the
// compressor set waiting while the device answers the first: applied again over that answer, its release must not
// be coupled to the attack a second time.
inline FuzzInput CompressorSetWaitingOverAnswer()
{
    using enum SequenceStep;
    using namespace sequence_rows;
    return SequenceInput({{Link, 5, 3, 1},
                          {Edit, 0, kFilterQ, 3},
                          {Edit, 3, kCompressorRelease, 0},
                          {WriteHead},
                          {DeviceTakes},
                          {Receive},
                          {WriteHead},
                          {DeviceTakes},
                          {Receive}});
}

// Inputs 0 and 1 linked in the program; input 0's compressor knee changed at the device's panel, its link carrying it
// to input 1, which the program learns by reading the device again; input 0's ratio set while those reads wait: the
// set's frame carries input 0's compressor as the device will hold it, and the device's link carries it to input 1.
inline FuzzInput SetWhileReadBackWaits()
{
    using enum SequenceStep;
    using namespace sequence_rows;
    return SequenceInput(
        {{Link, 1, 1, 1}, {PanelChange, 0, kPanelCompressorKnee, 4}, {Receive}, {Edit, 0, kCompressorRatio, 5}});
}

// A limiter set of the second of the outputs the device starts with linked, a gain set of the first, and the first
// taken out of the group in the program, all waiting: an answer telling its whole channel tells the second's gain
// from before the gain set the device's link carries there, which the unlink behind covers.
inline FuzzInput LinkedSetsBehindUnlink()
{
    using enum SequenceStep;
    using namespace sequence_rows;
    return SequenceInput({{Edit, kLinkedChannel + 1, kLimiterClip, 0}, {Edit, kLinkedChannel, kGain, 0}, {Link, 0}});
}

// A dynamic-EQ set of the second of the outputs the device starts with linked, a gain set of input 0, and input 0
// linked with itself in the program, which writes the links and every block again, all waiting: the answer telling
// the output's whole channel moves a field the gain set would reach there, which the link behind covers.
inline FuzzInput SetsBehindRelink()
{
    using enum SequenceStep;
    using namespace sequence_rows;
    return SequenceInput({{Edit, kLinkedChannel + 1, kDeqBypass, 0}, {Edit, 0, kGain, 0}, {Link, 1, 0, 1}});
}

// The hand-made seeds every family's target starts from: each a short sequence that reaches one rule of the
// connection or the records.
inline std::vector<FuzzInput> SequenceSeeds()
{
    using enum SequenceStep;
    using namespace sequence_rows;
    const auto input = SequenceInput;
    // A store the device never takes, written again while the device talks (a change at its panel: every family's
    // device tells of one), short of its last wait.
    const FuzzInput storeWrittenAgain = input({{Store, 1},
                                               {WriteHead},
                                               {Ignored},
                                               {WaitOver},
                                               {Ignored},
                                               {PanelChange, 0, kPanelGain, 5},
                                               {Receive},
                                               {WaitOver},
                                               {Ignored},
                                               {WaitOver},
                                               {Ignored},
                                               {PanelChange, 0, kPanelDelay, 6},
                                               {Receive},
                                               {WaitOver},
                                               {Ignored}});
    const auto concatenated = [](FuzzInput first, const FuzzInput& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    // The value bytes of the gain, mute and delay steps below: -12 dB, on, 200 us.
    constexpr std::uint8_t kToGain = 9, kToMute = 1, kToDelay = 2;
    return {
        // Edits answered one by one, and two edits waiting behind each other.
        input({{Edit, 0, kGain, kToGain},
               {WriteHead},
               {DeviceTakes},
               {Receive},
               {Edit, 1, kMute, kToMute},
               {Edit, 5, kDelay, kToDelay},
               {WriteHead},
               {DeviceTakes},
               {Receive},
               {WriteHead},
               {DeviceTakes},
               {Receive}}),
        // A recall written again for want of its answer: the device answers both writes, the second after the
        // next message was written.
        input({{Recall, 2},
               {Edit, 0, kGain, kToGain},
               {WriteHead},
               {WaitOver},
               {DeviceTakes},
               {Receive},
               {WriteHead},
               {DeviceTakes},
               {DeviceTakes},
               {Receive},
               {Receive}}),
        // The device and a channel named around a recall written again, the device answering both writes late.
        input({{Name, 0, 0, 1},
               {Recall, 2},
               {Name, 3, 1, 2},
               {WriteHead},
               {WaitOver},
               {TakenWrittenAgain},
               {DeviceRecalls, 1},
               {Receive},
               {Name, 0, 0, 3},
               {WriteHead},
               {TakenWrittenAgain},
               {Receive},
               {Receive}}),
        // Store, rename and delete of one slot waiting together, a report of the device between their answers.
        input({{Store, 1},
               {Rename, 1, 2},
               {Delete, 1},
               {WriteHead},
               {DeviceTakes},
               {DeviceRecalls, 0},
               {Receive},
               {Receive},
               {WriteHead},
               {DeviceTakes},
               {Receive},
               {WriteHead},
               {DeviceTakes},
               {Receive}}),
        // The program's recall crossed by one the device makes by itself.
        input({{Recall, 0},
               {Edit, 4, kGain, kToGain},
               {WriteHead},
               {DeviceRecalls, 2},
               {DeviceTakes},
               {Receive},
               {Receive}}),
        // A set the device never answers, written again until it is given up, the device talking meanwhile.
        input({{Edit, 0, kGain, kToGain},
               {WriteHead},
               {WaitOver},
               {DeviceRecalls, 0},
               {Receive},
               {WaitOver},
               {DeviceRecalls, 2},
               {Receive},
               {WaitOver},
               {WaitOver},
               {WaitOver}}),
        // A write the device dropped, written again after time passed.
        input({{Edit, 2, kMute, kToMute},
               {WriteHead},
               {Ignored},
               {TimePasses, 40},
               {WaitOver},
               {DeviceTakes},
               {Receive}}),
        // A change the device makes by itself while the program's own edit and store wait.
        input({{Edit, 0, kGain, kToGain},
               {WriteHead},
               {DeviceTakes},
               {Receive},
               {Edit, 0, kDelay, kToDelay},
               {Store, 3},
               {DeviceChanges, 0},
               {WriteHead},
               {Receive},
               {DeviceTakes},
               {Receive}}),
        // A set, a store and a newer set of the same value, none written: the newer set must not replace the first
        // across the store, or the device stores what it held before the first.
        input({{Edit, 0, kGain, kToGain}, {Store, 0}, {Edit, 0, kGain, 15}}),
        // The device recalls a slot by itself before it takes the program's store of another, so it stores what it
        // recalled, then recalls the stored slot while the read of that slot back waits behind the program's sets.
        input({{Store, 0},
               {WriteHead},
               {Edit, 0, kDelay, kToDelay},
               {DeviceRecalls, 2},
               {DeviceTakes},
               {Edit, 0, kGain, kToGain},
               {DeviceRecalls, 0}}),
        // The same store, then the program's own recall of the slot while the read of it back is not all answered.
        input({{Store, 0}, {WriteHead}, {DeviceRecalls, 2}, {DeviceTakes}, {Receive}, {Receive}, {Recall, 0}}),
        // A store and a recall of the same slot waiting when the device tells of a recall it made before it took
        // them: it stores what it recalled, so the program's recall of the slot brings what the program does not
        // know, and a store behind it saves that.
        input({{Store, 0}, {DeviceRecalls, 2}, {Recall, 0}, {Receive}, {Store, 3}}),
        // Two stores of a slot and a rename of it, none written: the rename stands over the stores applied again.
        input({{Store, 1}, {Store, 1}, {Rename, 1, 0}}),
        // The connection dropped with messages waiting, and read again.
        input({{Recall, 2},
               {Edit, 1, kGain, kToGain},
               {WriteHead},
               {Drop},
               {Delete, 0},
               {WriteHead},
               {DeviceTakes},
               {Receive}}),
        // A set queued behind a recall the device made by itself: its frame carries the channel's whole block as
        // the model held it before the recall, and the device takes every field of it.
        input({{DeviceRecalls, 0}, {Edit, 0, kGain, kToGain}}),
        MuteAnsweredAgainAcrossRecall(false),
        MuteAnsweredAgainAcrossRecall(true),
        // And a gain set written twice before the device takes the first write, the device recalling another slot
        // between its two answers, the second coming as late.
        input({{Edit, 0, kGain, kToGain},
               {WriteHead},
               {WaitOver},
               {DeviceTakes},
               {Receive},
               {DeviceRecalls, 2},
               {TimePasses, 35}}),
        // A store and a recall of slot 1 waiting when the device recalls slot 0 by itself, so the store saves what the
        // model does not hold and its slot is read back; a store of slot 3 behind the recall saves what the device's
        // recall of slot 1 leaves, which the model applied from what it stored, and is read back too.
        input({{Edit, 11, kDelay, kToDelay}, {DeviceRecalls, 0}, {Store, 1}, {Recall, 1}, {Receive}, {Store, 3}}),
        // A set written, the connection dropped before the device read it, and the device making that set by itself
        // afterwards: a store queued before the reads its report asks for are answered saves what the model may not
        // hold, and is read back.
        input({{Edit, 2, kMute, kToMute}, {WriteHead}, {Drop}, {DeviceChanges, 255}, {Receive}, {Store, 0}}),
        // A store written again for want of its answer, the device recalling a slot by itself between taking the two
        // writes: the answer to the second tells that it stored again what its recall left, so the slot is read back.
        input({{Store, 0}, {WriteHead}, {WaitOver}, {DeviceTakes}, {DeviceRecalls, 0}}),
        // The device recalls a slot by itself before it takes the program's store, so the slot is read back; the
        // user renames the slot while that read waits, and the read's header, taken first, brings the name from
        // before the rename, which the rename still waiting writes over.
        input(
            {{Store, 0}, {WriteHead}, {DeviceRecalls, 2}, {DeviceTakes}, {Receive}, {Receive}, {Receive}, {Rename, 0}}),
        // A store written again for want of its answer and a recall of its slot queued behind it, the device recalling
        // another slot by itself before it takes the second write: it stores again what that recall left, so the
        // program's recall, applied from the model's copy of the slot, recalls what the model does not hold.
        input({{Store, 0}, {WriteHead}, {DeviceTakes}, {Recall, 0}, {WaitOver}, {DeviceRecalls, 2}}),
        // A field of every block a linked output holds edited, the device answering each set as it comes, then a
        // filter band and a dynamic-EQ band of an input, its compressor and its matrix gain.
        input({{Edit, kLinkedChannel, kFilterGain, 3},
               {Edit, kLinkedChannel, kLimiterThreshold, 5},
               {Edit, kLinkedChannel, kLimiterAuto, 0},
               {Edit, kLinkedChannel, kLimiterClip, 7},
               {Edit, kLinkedChannel + 1, kPolarity, 1},
               {Edit, kLinkedChannel, kFilterQ, 0x14},
               {Edit, 0, kDeqGain, 0x12},
               {Edit, 0, kCompressorRatio, 3},
               {Edit, 0, kCompressorKnee, 4},
               {Edit, 0, kCompressorRelease, 2},
               {Edit, kLinkedChannel, kMatrixGain, 0x16},
               {WriteHead},
               {DeviceTakes},
               {Receive},
               {WriteHead},
               {DeviceTakes},
               {Receive},
               {WriteHead},
               {DeviceTakes},
               {Receive}}),
        // Changes at the device's panel of a linked output's blocks, which its link carries to the partner, each
        // crossing a set of another field of the same block the program wrote and the device has not taken yet.
        input({{Edit, kLinkedChannel, kLimiterThreshold, 6},
               {WriteHead},
               {PanelChange, kLinkedChannel + 1, kPanelLimiterClip, 0},
               {DeviceTakes},
               {Receive},
               {Receive},
               {Edit, kLinkedChannel, kFilterGain, 2},
               {WriteHead},
               {PanelChange, kLinkedChannel + 1, kPanelFilterGain, 9},
               {DeviceTakes},
               {Receive},
               {Receive},
               {Edit, kLinkedChannel + 1, kGain, 4},
               {PanelChange, kLinkedChannel, kPanelDelay, 7},
               {Receive},
               {PanelChange, 0, kPanelCompressorKnee, 5},
               {PanelChange, 0, kPanelDeqGain, 6},
               {Receive},
               {Receive}}),
        // With the limiters of the linked outputs out of automatic mode first, as the device answers the program.
        input({{Edit, kLinkedChannel, kLimiterAuto, 0},
               {Edit, kLinkedChannel + 1, kLimiterAuto, 0},
               {PanelChange, kLinkedChannel, kPanelLimiterAttack, 3},
               {Receive},
               {Edit, kLinkedChannel + 1, kLimiterAttack, 8},
               {WriteHead},
               {PanelChange, kLinkedChannel, kPanelLimiterThreshold, 4},
               {DeviceTakes},
               {Receive},
               {Receive}}),
        // Links made in the program, a set of a linked channel, and links undone; then the recall of the slot whose
        // preset links the outputs on the device, an edit of one of them and the recall of a slot that unlinks them.
        input({{Link, 0, 1, 1},
               {Edit, 1, kGain, 6},
               {Link, 1, 2, 1},
               {Edit, 2, kDelay, 5},
               {Link, 0, 0, 0},
               {Recall, 2},
               {Edit, kLinkedChannel, kGain, 3},
               {PanelChange, kLinkedChannel + 1, kPanelGain, 12},
               {Recall, 0},
               {PanelChange, kLinkedChannel, kPanelGain, 2}}),
        // A preset file saved, the settings edited, the file opened again while a store waits; a library file saved
        // and loaded while a rename waits.
        input({{File, 0},
               {Edit, 0, kGain, kToGain},
               {WriteHead},
               {DeviceTakes},
               {Receive},
               {Store, 1},
               {File, 1},
               {WriteHead},
               {DeviceTakes},
               {Receive},
               {File, 2},
               {Rename, 0, 3},
               {File, 3}}),
        // Both linked outputs' limiters in automatic mode; one's threshold set, and before the device takes that set
        // its panel changes the other's clip threshold, which its link carries over: the set's frame carries the
        // block as the program held it, and the device's link carries what it altered back.
        input({{Edit, kLinkedChannel, kLimiterAuto, 1},
               {Edit, kLinkedChannel + 1, kLimiterAuto, 1},
               {WriteHead},
               {DeviceTakes},
               {Receive},
               {WriteHead},
               {DeviceTakes},
               {Receive},
               {Edit, kLinkedChannel, kLimiterThreshold, 6},
               {WriteHead},
               {PanelChange, kLinkedChannel + 1, kPanelLimiterClip, 0},
               {DeviceTakes},
               {Receive},
               {Receive}}),
        // A linked output's limiter set waiting while the device's panel changes its attack, which the device's link
        // carries to the other output, and the device then recalls a slot: what the set's frame alters, and its link
        // carries, is told by the recalled settings, not by the attack the panel set before.
        input({{Edit, kLinkedChannel, kLimiterClip, 0},
               {PanelChange, kLinkedChannel, kPanelLimiterAttack, 3},
               {DeviceRecalls, 2}}),
        // A linked output's limiter switched to automatic mode at the device's panel: the device reports the block it
        // holds, the attack, release and clip fields a switch made in the program would reset included, and its link
        // gives the partner the mode alone.
        input({{PanelChange, kLinkedChannel, kPanelLimiterAuto, 1}}),
        // A linked output's limiter threshold set, a recall and the output's clip threshold set, none written yet: the
        // second set, whose frame carries the whole block, does not take the first one's place ahead of the recall, so
        // the device's link carries the threshold with the first and only the clip threshold with the second.
        input({{Edit, kLinkedChannel, kLimiterThreshold, 5}, {Recall, 0}, {Edit, kLinkedChannel, kLimiterClip, 0}}),
        // A recall and a link made in the program waiting when the device recalls another slot by itself: the link
        // cannot be applied again over the device's report, nor the recall before it, so the device is read back,
        // the slot it ends on with its settings.
        input({{Recall, 3}, {Link, 0, 1, 1}, {DeviceRecalls, 0}}),
        // A store, a gain set and a link, none answered: the store's answer leaves the preset unmarked, the link
        // cannot be applied again, nor the set before it; the device still marks its preset for the set.
        input({{Store, 0}, {Edit, 0, kGain, kToGain}, {Link, 0, 1, 1}}),
        OutputsLinkedInProgram(),
        LinkedSetsBehindUnlink(),
        SetsBehindRelink(),
        // A set of the second of the outputs the device starts with linked, and input 0 linked with itself in the
        // program, which gives every group its first channel's settings again: an answer telling the output's whole
        // channel tells every field outside the set's block as it was before that copy, which the link behind
        // covers.
        input({{Edit, kLinkedChannel + 1, kDeqBypass, 0}, {Link, 1, 0, 1}}),
        // The same under input 1 taken out of its group, which copies the groups left as a link does.
        input({{Edit, kLinkedChannel + 1, kDelay, 0}, {Link, 3, 0, 0}}),
        CompressorSetWaitingOverAnswer(),
        SetWhileReadBackWaits(),
        // An input's compressor changed at the device's panel, alone: the program reads no compressor report the
        // device sends unasked, so only the device's notice that its settings changed brings the change to the model.
        input({{PanelChange, 1, kPanelCompressorRatio, 3}}),
        // An input's compressor attack lengthened at the device's panel, then its release made shorter than twice
        // that attack: the device keeps the pair as it was given it, and the model takes its report as it is.
        input({{PanelChange, 0, kPanelCompressorAttack, 15}, {PanelChange, 0, kPanelCompressorRelease, 1}}),
        PresetFileOpenedBehindSet(),
        MatrixSetBehindStore(),
        InputsLinkedBehindRecall(),
        // A store, a delete and a rename the device never takes, each written again until it is given up, the device
        // talking meanwhile (a change at its panel: every family's device tells of one).
        concatenated(storeWrittenAgain, input({{WaitOver}})),
        // The same store given up only once the steps are over, while the sequence settles.
        concatenated(storeWrittenAgain, input({{TimePasses}})),
        input({{Delete, 0},
               {WriteHead},
               {Ignored},
               {WaitOver},
               {Ignored},
               {WaitOver},
               {Ignored},
               {PanelChange, 0, kPanelGain, 5},
               {Receive},
               {WaitOver},
               {Ignored},
               {WaitOver},
               {Ignored},
               {WaitOver}}),
        input({{Rename, 2, 1},
               {WriteHead},
               {Ignored},
               {WaitOver},
               {Ignored},
               {PanelChange, 0, kPanelGain, 7},
               {Receive},
               {WaitOver},
               {Ignored},
               {WaitOver},
               {Ignored},
               {WaitOver},
               {Ignored},
               {WaitOver}}),
        // The blocks some families alone hold edited, each answered as it comes: a network input's gain, an output's
        // offset gain and network crosspoint, a graphic-EQ band, the two-section limiter's threshold and band mode, and
        // a source select.
        input({{Edit, 1, kNetworkInputGain, 3},
               {Edit, kLinkedChannel, kOffsetGain, 4},
               {Edit, kLinkedChannel + 1, kNetworkCrosspointGain, 0x25},
               {Edit, 0, kGraphicEqGain, 0x37},
               {Edit, 9, kTwoSectionThreshold1, 5},
               {Edit, 10, kTwoSectionBandMode, 1},
               {Edit, 2, kSourceKind, 0x12},
               {WriteHead},
               {DeviceTakes},
               {Receive},
               {WriteHead},
               {DeviceTakes},
               {Receive}}),
        // Changes at the device's panel past the first band and field: a third filter band's type, an input's second
        // dynamic-EQ band's bypass, a crosspoint, a graphic-EQ band and the two-section limiter's threshold, each told
        // as the device tells of it.
        input({{PanelChange, 1, kPanelFilterType, 0x23},
               {Receive},
               {PanelChange, 0, kPanelDeqBypass, 0x10},
               {PanelChange, kLinkedChannel + 1, kPanelMatrixGain, 0x15},
               {PanelChange, 1, kPanelGraphicEqGain, 0x4A},
               {PanelChange, 12, kPanelTwoSectionThreshold1, 6},
               {Receive}}),
        // The pass filters' fields at the device's panel: bypass and frequency of bands past the equaliser's on two
        // outputs, each told before the next. A limiter that follows its output's high-pass filter when the user
        // changes the filter stays as the device holds it.
        input({{PanelChange, 5, kPanelFilterBypass, 0x91},
               {Receive},
               {PanelChange, 5, kPanelFilterFrequency, 0x83},
               {Receive},
               {PanelChange, 6, kPanelFilterBypass, 0xF1},
               {Receive},
               {PanelChange, 6, kPanelFilterFrequency, 0xE4},
               {Receive}}),
        // A gain set and a mute set, the device answering each late: it takes the gain set only once it was written
        // again, so two answers come, the second while the mute set is in flight.
        input({{Edit, 0, kGain, kToGain},
               {Edit, 1, kMute, kToMute},
               {WriteHead},
               {TakenWrittenAgain},
               {Receive},
               {WriteHead},
               {TakenWrittenAgain},
               {Receive},
               {TakenWrittenAgain},
               {Receive},
               {Receive}}),
        // Recall options of both stored slots toggled in the preset list, then each slot recalled: a recall keeps
        // apart what its slot's options leave.
        input({{RecallOptions, 0, 3},
               {WriteHead},
               {DeviceTakes},
               {Receive},
               {RecallOptions, 2, 0},
               {RecallOptions, 2, 1},
               {Recall, 0},
               {Edit, 1, kGain, kToGain},
               {Recall, 2}}),
        // An output's limiter, out of automatic mode, given two bands, its split frequency and its second section's
        // threshold and release factor, each set answered as it comes, then switched to automatic mode at the
        // device's panel: the device keeps every field a switch made in the program resets.
        input({{Edit, 9, kTwoSectionBandMode, 1},
               {WriteHead},
               {DeviceTakes},
               {Receive},
               {Edit, 9, kTwoSectionSplit, 3},
               {Edit, 9, kTwoSectionThreshold2, 4},
               {Edit, 9, kTwoSectionRelease2, 5},
               {WriteHead},
               {DeviceTakes},
               {Receive},
               {PanelChange, 9, kPanelTwoSectionAuto, 1}}),
        // The device links two inputs at its panel and the user sets the first one's gain; then the device unlinks
        // one of the outputs it starts with linked while the user's gain set of it waits: the program follows the
        // device's links, which carry the device's sets.
        input({{DeviceLinks, 1, 1, 1},
               {Receive},
               {Edit, 0, kGain, kToGain},
               {Edit, kLinkedChannel, kGain, 5},
               {DeviceLinks, kLinkedChannel, 0, 0},
               {WriteHead},
               {DeviceTakes},
               {Receive},
               {Receive}}),
    };
}
