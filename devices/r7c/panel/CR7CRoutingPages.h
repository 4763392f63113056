#pragma once

#include "foundation/types/CIntRect.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CBaseControl;
class CButtonControl;
class CCheckBoxControl;
class CComboBoxControl;
class CFaderControl;
class CLibraryView;
class CTextControl;

// The controls of the R7C panel's Output Routing, Failover and Modules pages. The panel builds them once and owns
// them; this only names them.
struct R7CRoutingPages {
    static constexpr int kAnalogueRows = 8;
    static constexpr int kAesRows = 8;
    static constexpr int kDanteRows = 16;
    static constexpr int kFailoverInputs = 8;
    static constexpr int kPriorities = 3;
    static constexpr int kTiles = 8;

    // A source kind and the channel of that kind.
    struct Row {
        CComboBoxControl* kind = nullptr;
        CComboBoxControl* channel = nullptr;
    };
    // One module slot's tile on the Modules page.
    struct Tile {
        CTextControl* name = nullptr;
        CTextControl* gainText = nullptr;
        CFaderControl* fader = nullptr;
        CButtonControl* mute = nullptr;
        CTextControl* delay = nullptr;
        CButtonControl* polarity = nullptr;
        CButtonControl* edit = nullptr;
        CTextControl* record = nullptr;
        CCheckBoxControl* display = nullptr;
        // In the order the page lists them.
        std::array<CBaseControl*, 9> All() const;
    };
    // What the painting drew, for tests: every text with its rectangle and every box.
    struct PaintLog {
        struct Text {
            std::string text;
            CIntRect rect;
        };
        std::vector<Text> texts;
        std::vector<CIntRect> boxes;
    };

    // Output Routing: the analogue, AES and Dante output sets.
    std::array<Row, kAnalogueRows> analogue{};
    std::array<Row, kAesRows> aes{};
    std::array<Row, kDanteRows> dante{};
    // Failover: by 3 x input + priority.
    std::array<Row, kFailoverInputs * kPriorities> failover{};
    // Modules: by slot.
    std::array<Tile, kTiles> tiles{};
    CButtonControl* loadModule = nullptr;
    CButtonControl* moduleLibrary = nullptr;
    CLibraryView* library = nullptr;
    PaintLog* paintLog = nullptr;

    // The column each module slot's tile stands in: its place in the routing map; a loaded slot the map does not
    // list takes the first column no listed slot holds, so its module stays on the page; -1 for an empty slot.
    // `loaded[s]` tells whether slot s holds a module, `position[s]` its routing place (255 when absent).
    static std::array<int, kTiles> TileColumns(const std::array<bool, kTiles>& loaded,
                                               const std::array<int, kTiles>& position, int columns);
    // Refills a channel list for a source kind: sixteen channels for "Dante in." (3), eight for any other kind up to
    // `lastKind`; a kind outside leaves the list as it is. An unchanged list is not touched.
    static void FillChannelItems(CComboBoxControl* combo, int kind, int lastKind);
};
