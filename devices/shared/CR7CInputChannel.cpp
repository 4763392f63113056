/*
 * Holds the archive form and lock clearing of one R7C input channel. Serialize writes or reads the
 * blocks in a fixed order behind one version word, and each source select goes through the shared
 * SerializeSourceSelect. The meters are never archived.
 */
#include "devices/shared/CR7CInputChannel.h"

#include "comm/dsp/BlockArchive.h"
#include "devices/shared/CR7COutputChannel.h"
#include "foundation/archive/CXPArchive.h"

CR7CInputChannel::CR7CInputChannel()
{
    // Only the constructor sets the short layout. Serialize and ClearLocks leave each gain block's
    // layout as it is.
    gain.layout = CGainObj::kShortLayout;
    for (CGainObj& g : sourceGains)
        g.layout = CGainObj::kShortLayout;
}

void CR7CInputChannel::Serialize(CXPArchive& archive)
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
        // The compressor follows the dynamic EQ in the file although it leads the channel.
        for (CDEQObj& band : dynamicBands)
            band.Serialize(archive);
        compressor.Serialize(archive);
        gain.Serialize(archive);
        delay.Serialize(archive);
        for (CGainObj& g : sourceGains)
            g.Serialize(archive);
        for (CSourceSelectObj& s : sourceSelects)
            SerializeSourceSelect(archive, s);
    } catch (...) {
        archive.LogFailedRecord("R7C input channel");
    }
}

void CR7CInputChannel::ClearLocks()
{
    // Only the lock bytes and the spare fields named here are zeroed. The compressor apart from
    // its spare field, the source selects and the meters keep their values.
    gain.lockBits = 0;
    delay.lockBits = 0;
    for (CFilterDynObj& band : bands)
        band.lockBits = 0;
    highPass.lockBits = 0;
    for (CGainObj& g : sourceGains)
        g.lockBits = 0;
    for (CDEQObj& band : dynamicBands) {
        band.spare1 = 0;
        band.spare2 = 0;
    }
    compressor.spare = 0;
}
