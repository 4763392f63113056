// The R7C panel's Presets and System pages: the preset buttons and list (the DSP panels' shared presets page), the
// System page's meter overview with its indicators and its network group; what they show and where they stand.
#include "devices/r7c/panel/CR7CControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CMeterControl.h"
#include "controls/CTextControl.h"
#include "devices/r7c/CR7CDevice.h"
#include "panels/CR7APresetControl.h"

#include <algorithm>

namespace {

using Page = CR7CPanelState;

// Device-level events of the two pages.
enum R7CPresetsSystemEvent : int32_t {
    kPresetsSystemStore = 14,
    kPresetsSystemRecall = 15,
    kPresetsSystemDelete = 16,
    kPresetsSystemRename = 17,
    kPresetsSystemList = 19,
    kPresetsSystemOpenPreset = 25,
    kPresetsSystemSavePreset = 26,
    kPresetsSystemReset = 27,
    kPresetsSystemSaveLibrary = 29,
    kPresetsSystemOpenLibrary = 30,
    kPresetsSystemAnalogueRouting = 56,
    kPresetsSystemAesRouting = 58,
    kPresetsSystemDanteRouting = 60,
    kPresetsSystemFailoverChannel = 66,
    kPresetsSystemAdvanced = 67,
    kPresetsSystemDhcp = 68,
    kPresetsSystemIpAddress = 69,
    kPresetsSystemPrefix = 70,
    kPresetsSystemApply = 71,
};

// The object types the meters and the source-row indicators read.
constexpr int32_t kPresetsSystemLevel = 7;
constexpr int32_t kPresetsSystemSourceSelect = 17;
// An indicator reads its source as text: the extra word of its address.
constexpr int32_t kPresetsSystemAsText = 6;
constexpr int32_t kPresetsSystemMeterRange = 3000;
constexpr int32_t kPresetsSystemIndicatorStyle = 0x490004;
constexpr uint32_t kPresetsSystemBlack = 0xFF000000;
constexpr uint32_t kPresetsSystemPurple = 0xFF800080;
// The failover priorities 1-3 by colour.
constexpr std::array<uint32_t, 3> kPresetsSystemPriorities = {0xFF00FFFF, 0xFF00FF00, 0xFF0000FF};

// Groups of the overview by their place in kR7COverviewGroups.
enum R7COverviewIndex : std::size_t {
    kOverviewFailover = 3,
    kOverviewInputProcessing = 4,
    kOverviewOutputProcessing = 5,
    kOverviewAnalogueOutputs = 6,
    kOverviewAesOutputs = 7,
    kOverviewDanteOutputs = 8,
};

// Every rectangle goes through CIntRect, which orders its corners.
void PresetsSystemEdges(CBaseControl* c, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const CIntRect r(left, top, right, bottom);
    c->SetRect(r.left, r.top, r.right, r.bottom);
}

} // namespace

void CR7CControlPanel::BuildPresetsSystemPages()
{
    const std::vector<int> system = {ListIndex(Page::kSystem)};
    for (std::size_t g = 0; g < kR7COverviewGroups.size(); ++g) {
        std::vector<R7CSystemControls::Meter>& meters = m_systemControls.groups[g];
        meters.resize(std::size_t(kR7COverviewGroups[g].meters));
        for (int n = 0; n < kR7COverviewGroups[g].meters; ++n) {
            R7CSystemControls::Meter& m = meters[std::size_t(n)];
            const int channel = g == kOverviewOutputProcessing ? InputCount() + n : n;
            const CParamAddress level = Address(channel, kPresetsSystemLevel, 0);
            m.meter = Put(std::make_unique<CMeterControl>(this, &level, CMeterControl::STYLE_SEGMENTED,
                                                          kPresetsSystemMeterRange, 0, 0, ScaleDpi(12), ScaleDpi(200)),
                          system, true);
            auto indicator = [&](const CParamAddress& address, uint32_t frame) {
                CTextControl* made =
                    MakeText(address, 0, 0, kPresetsSystemIndicatorStyle, ScaleDpi(10), ScaleDpi(10), system);
                made->SetFontSize(8.0f);
                made->SetFrameColour(CColour(frame));
                m.indicators.push_back(made);
            };
            switch (g) {
            case kOverviewFailover:
                for (int r = 0; r < 3; ++r)
                    indicator(Address(-1, n, kPresetsSystemFailoverChannel, r, kPresetsSystemAsText),
                              kPresetsSystemPriorities[std::size_t(r)]);
                break;
            case kOverviewInputProcessing:
            case kOverviewOutputProcessing:
                for (int k = 0; k < kSourceRows; ++k)
                    indicator(Address(channel, kPresetsSystemSourceSelect, 0, k, kPresetsSystemAsText),
                              kPresetsSystemBlack);
                break;
            case kOverviewAnalogueOutputs:
            case kOverviewAesOutputs:
            case kOverviewDanteOutputs: {
                const int32_t event = g == kOverviewAnalogueOutputs ? kPresetsSystemAnalogueRouting
                                      : g == kOverviewAesOutputs    ? kPresetsSystemAesRouting
                                                                    : kPresetsSystemDanteRouting;
                // Only the first eight Dante outputs carry a module output; the rest are framed black.
                indicator(Address(-1, 0, event, n, kPresetsSystemAsText),
                          n < 8 ? kPresetsSystemPurple : kPresetsSystemBlack);
                break;
            }
            default:
                break;
            }
        }
    }

    BuildPresetsPage({ListIndex(Page::kPresets), kPresetsSystemStore, kPresetsSystemRecall, kPresetsSystemDelete,
                      kPresetsSystemRename, kPresetsSystemList, kPresetsSystemSavePreset, kPresetsSystemOpenPreset,
                      kPresetsSystemReset, kPresetsSystemOpenLibrary, kPresetsSystemSaveLibrary,
                      CR7CDevice::kPresetSlots});

    const NetworkControls network =
        BuildNetworkGroup({kPresetsSystemAdvanced, kPresetsSystemDhcp, kPresetsSystemIpAddress, kPresetsSystemPrefix,
                           kPresetsSystemApply},
                          system);
    R7CSystemControls& s = m_systemControls;
    s.advanced = network.advanced;
    s.dhcp = network.dhcp;
    s.ipAddress = network.ipAddress;
    s.prefixLength = network.prefixLength;
    s.apply = network.apply;
}

void CR7CControlPanel::ShowNetworkGroup(bool show)
{
    const R7CSystemControls& s = m_systemControls;
    Show(s.advanced, show);
    Show(s.ipAddress, show);
    const bool editing = show && m_device->IsEditingIPSettings();
    Show(s.dhcp, editing);
    Show(s.prefixLength, editing);
    Show(s.apply, editing);
}

void CR7CControlPanel::LayoutPresetsSystemPages(int32_t w, int32_t h)
{
    // The network group, the lock and the firmware buttons stand in the middle third of the width.
    R7CSystemControls& s = m_systemControls;
    const int32_t third = w / 3;
    Place(s.ipAddress, S(36) + third, S(95) + h / 2);
    const CIntRect ip = s.ipAddress->GetControlRect();
    PresetsSystemEdges(s.advanced, ip.right + S(50), ip.top, ip.right + S(50) + W(s.advanced), ip.bottom);
    Place(s.dhcp, S(25) + S(36) + third, ip.bottom + S(3));
    const int32_t prefixTop = s.dhcp->GetControlRect().bottom + S(3);
    PresetsSystemEdges(s.prefixLength, S(36) + S(55) + third, prefixTop, ip.right, prefixTop + H(s.prefixLength));
    const CIntRect advanced = s.advanced->GetControlRect();
    PresetsSystemEdges(s.apply, advanced.left, advanced.bottom + S(5), advanced.right,
                       advanced.bottom + S(5) + H(s.apply));
    Place(m_lockButton, S(16) + third, s.prefixLength->GetControlRect().bottom + S(50));
    const int32_t firmwareTop = m_lockButton->GetControlRect().bottom + S(10);
    PresetsSystemEdges(m_upgradeFirmware, S(16) + third, firmwareTop, S(16) + third + W(m_lockButton),
                       firmwareTop + H(m_upgradeFirmware));

    // The meter overview: three blocks of eight columns across the width, five bands down the height under the
    // header; a band's meters leave S(40) free under them for the next group's title. The columns leave a page
    // margin free on each side, or the outline of the last block's groups, which stands right of their last
    // meters, would fall past the right edge at the panel's opening width.
    const int32_t unit = std::max(0, w - 2 * S(6)) / 24;
    const int32_t offset = w / 48;
    const int32_t band = std::max(0, h - S(100)) / 5;
    for (std::size_t g = 0; g < kR7COverviewGroups.size(); ++g) {
        const R7COverviewGroup& spec = kR7COverviewGroups[g];
        const int32_t block = spec.block * third;
        for (std::size_t n = 0; n < s.groups[g].size(); ++n) {
            const R7CSystemControls::Meter& m = s.groups[g][n];
            const int k = spec.band + int(n) / 8;
            const int32_t j = int32_t(n % 8);
            const int32_t bottom = k == 4 ? h - S(40) : S(100) - S(40) + (k + 1) * band;
            PresetsSystemEdges(m.meter, block + unit * j + S(10) + offset, S(100) + k * band, block + unit * (j + 1),
                               bottom);
            const CIntRect meter = m.meter->GetControlRect();
            const int32_t left = block + unit * j + S(10);
            const int32_t right = meter.left - S(3);
            if (m.indicators.size() == 1) {
                PresetsSystemEdges(m.indicators[0], left, meter.bottom - meter.Height() / 5, right, meter.bottom);
                continue;
            }
            // Stacked upwards, each S(index) higher than an even split of the lower fifths.
            const int32_t step = meter.Height() / 5;
            for (std::size_t i = 0; i < m.indicators.size(); ++i) {
                const int32_t up = S(int32_t(i));
                PresetsSystemEdges(m.indicators[i], left, meter.bottom - step * int32_t(i + 1) - up, right,
                                   meter.bottom - step * int32_t(i) - up);
            }
        }
    }

    LayoutPresetControls(h, S(400) + 3 * S(6), S(100) + S(6) + S(80));
    m_presetList->ClampScroll();
}
