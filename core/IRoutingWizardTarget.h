#pragma once
// A device the routing wizard can set up: it gives the wizard its routing mode, link masks and what it offers, and
// takes the result. Implemented by the device families that have the wizard. UI thread only.

#include "core/CRoutingWizardData.h"

#include <array>
#include <cstdint>

class CDevice;

// The link masks of a four-input device: bytes 0-3 the inputs (bit j = input j), 4-11 the outputs (bit j = output
// j + 1).
using RoutingLinkMasks = std::array<std::uint8_t, 12>;
// The link bytes the wizard edits, for up to eight inputs: bytes 0-7 the inputs, 8-15 the outputs; bit j of a
// byte = the channel is linked with channel j of its side (its own bit included).
constexpr int kRoutingLinkOutputs = 8;
using RoutingLinkBytes = std::array<std::uint8_t, 16>;

class IRoutingWizardTarget {
public:
    // The device itself (output count, model group, panel).
    virtual CDevice& GetWizardDevice() = 0;
    virtual std::int32_t GetRoutingMode() const = 0;
    // Six-output amplifiers offer the two crossover modes 6 and 7 in place of 2 and 3.
    virtual bool IsSixOutputAmplifier() const = 0;
    // 12 when the 48 dB filter types are offered, else 9.
    virtual int GetFilterTypeCount() const = 0;
    // The wizard is open: matrix changes meanwhile keep the routing mode.
    virtual void SetRoutingEdit(bool editing) = 0;
    // Names the channels after the stored routing mode and sends the names.
    virtual void NameChannelsForRoutingMode() = 0;

    // ---- four-input devices give and take their links in their own form; the wizard calls the link-byte forms
    // below, whose defaults translate. A device with eight inputs overrides those instead and never sees these.
    virtual RoutingLinkMasks GetLinkMasks() const { return {}; }
    // Writes mode, links and (with applyCrossover) the crossover into the current settings and sends them.
    virtual void ApplyRoutingWizard(std::int32_t /*mode*/, const RoutingLinkMasks& /*masks*/,
                                    const CRoutingWizardData& /*data*/, bool /*applyCrossover*/, bool /*reset*/)
    {}

    // ---- what the wizard asks; the defaults serve the four-input devices ----
    // Inputs shown in the linking page's grid (at most 8).
    virtual int GetWizardInputCount() const { return 4; }
    virtual RoutingLinkBytes GetWizardLinks() const
    {
        const RoutingLinkMasks masks = GetLinkMasks();
        RoutingLinkBytes links{};
        for (int k = 0; k < 8; ++k)
            links[std::size_t(k)] = std::uint8_t(1u << k);
        for (std::size_t k = 0; k < 4; ++k)
            links[k] = masks[k];
        for (std::size_t k = 0; k < 8; ++k)
            links[kRoutingLinkOutputs + k] = masks[4 + k];
        return links;
    }
    virtual void ApplyWizardResult(std::int32_t mode, const RoutingLinkBytes& links, const CRoutingWizardData& data,
                                   bool applyCrossover, bool reset)
    {
        RoutingLinkMasks masks{};
        for (std::size_t k = 0; k < 4; ++k)
            masks[k] = links[k];
        for (std::size_t k = 0; k < 8; ++k)
            masks[4 + k] = links[kRoutingLinkOutputs + k];
        ApplyRoutingWizard(mode, masks, data, applyCrossover, reset);
    }
    // Whether the routing page shows the radio of a mode: the matrix and grid modes, and the crossover modes of
    // the device's kind.
    virtual bool IsRoutingModeOffered(std::int32_t mode) const
    {
        return mode < 2 || (IsSixOutputAmplifier() ? mode >= 6 : mode < 6);
    }
    // The template of the linking page.
    virtual std::uint32_t GetLinkingPageTemplate() const { return 339; }
    // Whether the crossover page shows the lowest frequency point (10 Hz and below) as "Out", the high-pass
    // switched off, rather than as its number.
    virtual bool ShowsLowestPointAsOut() const { return true; }

protected:
    ~IRoutingWizardTarget() = default;
};
