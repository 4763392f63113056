#pragma once
// The channel records that follow a loudspeaker module's record: for every channel an output lock record, then for
// every channel an output channel record, in the layout of the family that plays every module. Installed into the
// model when that family registers, so the module libraries can judge which families may take each module.

#include "core/CModuleLibrary.h"

class CModuleChannelFormat final : public IModuleChannelFormat {
public:
    // The one reader the program installs.
    static const CModuleChannelFormat& Instance();

    // IModuleChannelFormat
    void ReadLocks(CXPArchive& ar) const override;
    CModuleChannelFir ReadChannel(CXPArchive& ar) const override;
};
