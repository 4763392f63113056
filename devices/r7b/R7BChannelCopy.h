#pragma once
// Copies of parts of one channel between R7B settings records (and from an R7A record's output), for the pastes
// of the linking panel and of the channel menu. Filter copies leave the copy unbound from any lock record. A plain
// copy: no lock, no message, no undo.

#include "devices/shared/CR7BPresetHeader.h"
#include "devices/shared/CR7BSettings.h"

namespace r7b_copy {

// The parts of a channel a paste may take.
enum Part : unsigned {
    kGain = 0x1,       // the channel gain block
    kDelay = 0x2,      // the delay block
    kDynamics = 0x4,   // an input's compressor, an output's limiter
    kEQ = 0x8,         // the PEQ bands with an input's high-pass, an output's high- and low-pass
    kDEQ = 0x10,       // an input's two dynamic-EQ bands
    kOffsetGain = 0x20 // an output's offset gain
};

// Input `fromInput` (0-7) of `from` into input `toInput` of `to`.
void CopyInputParts(CR7BSettings& to, int toInput, const CR7BSettings& from, int fromInput, unsigned parts);

// Output `fromOutput` of `from` into output `toOutput` (0-7) of `to`; `fromInputs` is the source family's input
// count (its channel number of output o is fromInputs + o). A source without offset gains never has kOffsetGain.
template <class From>
void CopyOutputParts(CR7BSettings& to, int toOutput, const From& from, int fromInputs, int fromOutput, unsigned parts)
{
    const auto tc = std::size_t(CR7BSettings::kInputs + toOutput);
    const auto fc = std::size_t(fromInputs + fromOutput);
    const auto t = std::size_t(toOutput);
    const auto f = std::size_t(fromOutput);
    if ((parts & kGain) != 0)
        to.gains[tc] = from.gains[fc];
    if ((parts & kDelay) != 0)
        to.delays[tc] = from.delays[fc];
    if ((parts & kDynamics) != 0)
        to.limiters[t] = from.limiters[f];
    if ((parts & kEQ) != 0) {
        for (int b = 0; b < CR7BSettings::kOutputPeqBands; ++b) {
            to.OutputPeq(toOutput, b) = from.outputPeq[f * std::size_t(From::kOutputPeqBands) + std::size_t(b)];
            to.OutputPeq(toOutput, b).lock = nullptr;
        }
        to.outputHighPass[t] = from.outputHighPass[f];
        to.outputHighPass[t].lock = nullptr;
        to.outputLowPass[t] = from.outputLowPass[f];
        to.outputLowPass[t].lock = nullptr;
    }
}

// The offset gain has only the R7B record.
void CopyOffsetGain(CR7BSettings& to, int toOutput, const CR7BSettings& from, int fromOutput);

// The header's bytes 0-323: name, channel names, the four words, the four bytes (routing mode among them) and the
// three link-mask arrays; the last 188 bytes stay.
void TakeHeaderHead(CR7BPresetHeader& to, const CR7BPresetHeader& from);

} // namespace r7b_copy
