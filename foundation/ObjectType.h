#pragma once
// The object type word of a parameter address (CParamAddress::GetObjectType): which processing block of a channel
// a parameter belongs to. The numbers are the devices' own block kinds, the same in every family that has the
// block. A plain enumeration inside a struct, so that a value reads as ObjectType::kFilter and still passes as the
// int32 of an address; a file that names many of them may say `using enum ObjectType::Value;`.

#include <cstdint>

struct ObjectType {
    enum Value : std::int32_t {
        // A channel's gain and mute; at device level (channel -1) the device's own parameters.
        kGain = 0,
        // A crosspoint of the output's matrix (the extra word names the input).
        kMatrix = 1,
        kDelay = 2,
        // A band of the channel's filters (the sub-index names the band).
        kFilter = 3,
        kLimiter = 4,
        kCompressor = 5,
        // A band of the dynamic EQ (the sub-index names the band).
        kDeq = 6,
        // The channel's level and gain-reduction meters.
        kLevel = 7,
        kReduction = 8,
        // The gain a dynamic-EQ band applies now (the sub-index names the band).
        kDeqGain = 9,
        // The level the channel's dynamics block sees (the compressor graphs fill up to it).
        kDynamicsLevel = 10,
        kGeq = 11,
        // The module objects of the system view (channel -2, the sub-index names the object).
        kModuleObject = 100,
    };
};
