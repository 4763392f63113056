#pragma once
// A device the routing wizard can set up: it gives the wizard its routing mode, link masks and what it offers, and
// takes the result. Implemented by the device families that have the wizard. UI thread only.

#include "core/CRoutingWizardData.h"

#include <array>
#include <cstdint>

class CDevice;

using RoutingLinkMasks = std::array<std::uint8_t, 12>;

class IRoutingWizardTarget {
public:
    // The device itself (output count, model group, panel).
    virtual CDevice& GetWizardDevice() = 0;
    virtual std::int32_t GetRoutingMode() const = 0;
    // Bytes 0-3 the inputs (bit j = input j), 4-11 the outputs (bit j = output j + 1).
    virtual RoutingLinkMasks GetLinkMasks() const = 0;
    // Six-output amplifiers offer the two crossover modes 6 and 7 in place of 2 and 3.
    virtual bool IsSixOutputAmplifier() const = 0;
    // 12 when the 48 dB filter types are offered, else 9.
    virtual int GetFilterTypeCount() const = 0;
    // The wizard is open: matrix changes meanwhile keep the routing mode.
    virtual void SetRoutingEdit(bool editing) = 0;
    // Writes mode, links and (with applyCrossover) the crossover into the current settings and sends them.
    virtual void ApplyRoutingWizard(std::int32_t mode, const RoutingLinkMasks& masks, const CRoutingWizardData& data,
                                    bool applyCrossover, bool reset) = 0;
    // Names the channels after the stored routing mode and sends the names.
    virtual void NameChannelsForRoutingMode() = 0;

protected:
    ~IRoutingWizardTarget() = default;
};
