#pragma once
// What the R7C panel's Presets and System pages hold beyond the shared presets page of the DSP panels: the System
// page's network group and its overview of the signal flow (nine groups of level meters with the indicators of
// failover priorities, selected sources and output routing), and the elements both pages paint.

#include "foundation/types/CIntRect.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CButtonControl;
class CCheckBoxControl;
class CMeterControl;
class CTextControl;

// One group of the meter overview: its title, its meters (sixteen run over two bands, eight to a band), its box's
// outline and where it stands: block 0-2 (thirds of the width) and its first band 0-4.
struct R7COverviewGroup {
    const char* title;
    int meters;
    uint32_t outline;
    int block;
    int band;
};

inline constexpr std::array<R7COverviewGroup, 9> kR7COverviewGroups = {{
    {"Analogue Inputs", 8, 0xFF0000FF, 0, 0},
    {"AES Inputs", 8, 0xFF00FF00, 0, 1},
    {"Dante Inputs", 16, 0xFF00FFFF, 0, 2},
    {"Failover Inputs", 8, 0xFFFF00FF, 0, 4},
    {"Input Processing", 8, 0xFFFFA500, 1, 0},
    {"Output Processing", 8, 0xFF800080, 1, 1},
    {"Analogue Outputs", 8, 0xFF800080, 2, 0},
    {"AES Outputs", 8, 0xFF800080, 2, 1},
    {"Dante Outputs", 16, 0xFF800080, 2, 2},
}};

// The System page's controls besides its firmware and lock buttons. The panel owns them; these only point.
struct R7CSystemControls {
    struct Meter {
        CMeterControl* meter = nullptr;
        // Stacked upwards from the meter's bottom: the failover priorities, the source rows, or the one routing.
        std::vector<CTextControl*> indicators;
    };
    // By group of kR7COverviewGroups, each meter in channel order.
    std::array<std::vector<Meter>, kR7COverviewGroups.size()> groups;

    CButtonControl* advanced = nullptr;
    CCheckBoxControl* dhcp = nullptr;
    CTextControl* ipAddress = nullptr;
    CTextControl* prefixLength = nullptr;
    CButtonControl* apply = nullptr;
};

// One element of what the Presets and System pages paint for a region, in painting order.
struct R7CPaintItem {
    enum class Kind {
        kPlainBox,    // the section fill at `radius`
        kOutlinedBox, // the section fill at `radius`, a 1 px outline in `colour` at `outlineRadius`
        kText,        // one line in `rect`, aligned by `flags` (DrawTextInRect's)
        kUpwardText,  // one line reading upwards from the bottom left of `rect`, centred across its width
    };
    Kind kind;
    CIntRect rect;
    std::string text;
    float points = 0;
    int32_t flags = 0;
    uint32_t colour = 0;
    int32_t radius = 0;
    int32_t outlineRadius = 0;
};
