#include "devices/shared/CR7COutputChannel.h"

#include "comm/dsp/BlockArchive.h"
#include "foundation/archive/CXPArchive.h"

CR7COutputChannel::CR7COutputChannel()
{
    gain.layout = CGainObj::kShortLayout;
    for (CGainObj& g : sourceGains)
        g.layout = CGainObj::kShortLayout;
}

void CR7COutputChannel::SetDefaults()
{
    limiter.SetDefaults();
    for (CFilterDynObj& band : bands)
        band.SetDefaults();
    highPass.SetDefaults();
    highPass.gain = 0;
    highPass.frequency = 1000;
    highPass.q = 100;
    highPass.type = 108;
    highPass.flags = 0;
    highPass.lockBits = 0;
    lowPass.SetDefaults();
    lowPass.gain = 0;
    lowPass.frequency = 2000000;
    lowPass.q = 100;
    lowPass.type = 208;
    lowPass.flags = 1;
    lowPass.lockBits = 0;
    gain.SetDefaults();
    delay.SetDefaults();
    for (int k = 0; k < kSources; ++k) {
        sourceGains[std::size_t(k)].SetDefaults();
        sourceSelects[std::size_t(k)].SetDefaults();
    }
    levelMeter.level = -6000;
}

void CR7COutputChannel::Serialize(CXPArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(1);
        } else if (!block_bytes::ReadVersion1(archive)) {
            return;
        }
        for (CFilterDynObj& band : bands)
            band.Serialize(archive);
        highPass.Serialize(archive);
        lowPass.Serialize(archive);
        limiter.Serialize(archive);
        gain.Serialize(archive);
        delay.Serialize(archive);
        for (CGainObj& g : sourceGains)
            g.Serialize(archive);
        // A source select's record: version 1, the source, the kind byte.
        for (CSourceSelectObj& s : sourceSelects) {
            if (archive.IsStoring()) {
                archive.WriteInt(1);
                archive.WriteInt(s.source);
                block_bytes::WriteByteField(archive, s.enable);
            } else if (block_bytes::ReadVersion1(archive)) {
                archive.ReadInt(&s.source);
                block_bytes::ReadByteField(archive, s.enable);
            }
        }
        for (std::int32_t& tap : firCoefficients) {
            if (archive.IsStoring())
                archive.WriteInt(tap);
            else
                archive.ReadInt(&tap);
        }
        firName.Serialize(archive);
    } catch (...) {
        archive.LogFailedRecord("R7C output channel");
        // A damaged record keeps what was read.
    }
}
