// The copies the linking panel asks for when an R7C device or channel joins a link: the new member takes the first
// member's blocks of the classes the link's class mask lets through (CLink::CopiesClass). Only another R7C device is
// a source, and a channel copy only joins two inputs or two outputs. Lock bindings never change. UI thread only.

#include "devices/r7c/CR7CDevice.h"

#include "core/CLink.h"

#include <mutex>

namespace {

void R7CLinkCopyInput(CR7CInputChannel& to, const CR7CInputChannel& from, int mask)
{
    if (CLink::CopiesClass(mask, CLink::kInputGains))
        to.gain = from.gain;
    if (CLink::CopiesClass(mask, CLink::kInputDelays))
        to.delay = from.delay;
    if (CLink::CopiesClass(mask, CLink::kInputCompressors))
        to.compressor = from.compressor;
    if (CLink::CopiesClass(mask, CLink::kInputEQ)) {
        to.bands = from.bands;
        to.highPass = from.highPass;
    }
    if (CLink::CopiesClass(mask, CLink::kInputDEQ))
        to.dynamicBands = from.dynamicBands;
}

// `withDeviceParts`: a device copy also takes the matrix's source gains and, with the output EQ, the FIR taps and
// name; a channel copy takes neither.
void R7CLinkCopyOutput(CR7COutputChannel& to, const CR7COutputChannel& from, int mask, bool withDeviceParts)
{
    if (withDeviceParts && CLink::CopiesClass(mask, CLink::kMatrix))
        to.sourceGains = from.sourceGains;
    if (CLink::CopiesClass(mask, CLink::kOutputGains))
        to.gain = from.gain;
    if (CLink::CopiesClass(mask, CLink::kOutputDelays))
        to.delay = from.delay;
    if (CLink::CopiesClass(mask, CLink::kOutputLimiters))
        to.limiter = from.limiter;
    if (CLink::CopiesClass(mask, CLink::kOutputEQ)) {
        to.bands = from.bands;
        to.highPass = from.highPass;
        to.lowPass = from.lowPass;
        if (withDeviceParts) {
            to.firCoefficients = from.firCoefficients;
            to.firName = from.firName;
        }
    }
    to.BindLocks(to.GetBoundLocks());
}

} // namespace

void CR7CDevice::PasteDevice(const CDevice* source, int classMask)
{
    const auto* from = dynamic_cast<const CR7CDevice*>(source);
    if (from == nullptr || from == this)
        return;
    {
        std::lock_guard lock(GetMutex());
        const CChangedSettingsMessages sent = WatchCurrentSettings();
        for (std::size_t i = 0; i < kInputs; ++i)
            R7CLinkCopyInput(m_settings->inputs[i], from->m_settings->inputs[i], classMask);
        for (std::size_t k = 0; k < kOutputs; ++k)
            R7CLinkCopyOutput(m_settings->outputs[k], from->m_settings->outputs[k], classMask, true);
        m_channelFlags = from->m_channelFlags;
        m_channelWords = from->m_channelWords;
        m_header = from->m_header;
        sent.QueueChanged(*this);
        QueueFirOf(0);
    }
    m_info.currentPreset = 0;
    RefreshAfterBulkChange(false);
}

void CR7CDevice::PasteChannel(const CDevice* source, int sourceChannel, int targetChannel, int classMask)
{
    const auto* from = dynamic_cast<const CR7CDevice*>(source);
    const bool inRange =
        sourceChannel >= 0 && sourceChannel < kChannels && targetChannel >= 0 && targetChannel < kChannels;
    // An input and an output share no blocks: such a pair copies nothing.
    if (from == nullptr || !inRange || (sourceChannel < kInputs) != (targetChannel < kInputs))
        return;
    {
        std::lock_guard lock(GetMutex());
        const CChangedSettingsMessages sent = WatchCurrentSettings();
        if (sourceChannel < kInputs)
            R7CLinkCopyInput(m_settings->inputs[std::size_t(targetChannel)],
                             from->m_settings->inputs[std::size_t(sourceChannel)], classMask);
        else
            R7CLinkCopyOutput(m_settings->outputs[std::size_t(targetChannel - kInputs)],
                              from->m_settings->outputs[std::size_t(sourceChannel - kInputs)], classMask, false);
        m_channelFlags[std::size_t(targetChannel)] = from->m_channelFlags[std::size_t(sourceChannel)];
        m_channelWords[std::size_t(targetChannel)] = from->m_channelWords[std::size_t(sourceChannel)];
        sent.QueueChanged(*this);
    }
    RefreshAfterBulkChange(false);
}
