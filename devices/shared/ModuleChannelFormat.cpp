/*
 * Reads a module's per-channel records from an archive: ReadLocks reads a lock record and drops
 * it, and ReadChannel reads a whole output channel record but reports only its count of positive
 * FIR coefficients. Instance builds one reader on first use and shares it.
 */
#include "devices/shared/ModuleChannelFormat.h"

#include "devices/shared/CR7COutputChannel.h"
#include "devices/shared/CR7COutputLocks.h"

#include <algorithm>
#include <memory>

const CModuleChannelFormat& CModuleChannelFormat::Instance()
{
    static const CModuleChannelFormat format;
    return format;
}

void CModuleChannelFormat::ReadLocks(CXPArchive& ar) const
{
    CR7COutputLocks().Serialize(ar);
}

CModuleChannelFir CModuleChannelFormat::ReadChannel(CXPArchive& ar) const
{
    // The record is large: kept off the stack.
    const auto channel = std::make_unique<CR7COutputChannel>();
    channel->Serialize(ar);
    CModuleChannelFir fir;
    // Only words above zero count; zero and negative coefficients are left out.
    fir.positiveCoefficients = int32_t(std::count_if(channel->firCoefficients.begin(), channel->firCoefficients.end(),
                                                     [](std::int32_t word) { return word > 0; }));
    return fir;
}
