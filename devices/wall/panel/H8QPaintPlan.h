#pragma once

#include "devices/wall/panel/WallPaintPlan.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CBaseControl;
class CH8QControlPanel;
class CH8QDevice;
class CScrollableListControl;

// The controls of an H8Q panel whose rectangles and visibility place the static painting's labels, headings and
// backings. A null control is one the panel does not show: nothing tied to it is painted.
struct H8QPaintControls {
    // Header, page and user lists, Settings tab.
    const CBaseControl* name = nullptr;          // device name field
    const CBaseControl* setDeviceTime = nullptr; // "Set Device Time" button
    // The other header buttons that may stand in the line under the name, with "Set Device Time".
    const CBaseControl* upgrade = nullptr;      // "Upgrade Firmware"
    const CBaseControl* eveFile = nullptr;      // "Set EVE EDF File"
    const CBaseControl* rtc = nullptr;          // "Set RTC Freq"
    const CBaseControl* rtcFrequency = nullptr; // RTC frequency field
    const CScrollableListControl* pages = nullptr;
    const CBaseControl* users = nullptr;
    const CBaseControl* timedPresets = nullptr;
    const CBaseControl* orientation = nullptr; // first screen-orientation button
    const CBaseControl* screensaverTimeout = nullptr;
    const CBaseControl* displayOffTimeout = nullptr;
    const CBaseControl* bezelOffTimeout = nullptr;
    const CBaseControl* bezelColour = nullptr;
    const CBaseControl* daylightSaving = nullptr;
    const CBaseControl* dhcp = nullptr;
    const CBaseControl* ipAddress = nullptr;
    const CBaseControl* subnet = nullptr;
    const CBaseControl* setScreensaver = nullptr;
    const CBaseControl* setLogo = nullptr;

    // Pane editors. Pane colour buttons in the order preset recall, gain change, amplifier gain change, amplifier
    // source select, routing change, source select, IP command.
    std::array<const CBaseControl*, 7> paneColour{};
    const CBaseControl* presetsRecalled = nullptr;
    const CBaseControl* presetsAvailable = nullptr;
    const CBaseControl* gainsChanged = nullptr;
    const CBaseControl* gainsAvailable = nullptr;
    const CBaseControl* minGain = nullptr;
    const CBaseControl* maxGain = nullptr;
    const CBaseControl* gainStep = nullptr;
    const CBaseControl* gainOffset = nullptr;
    const CBaseControl* ovkGainStep = nullptr;
    const CBaseControl* ovkGainOffset = nullptr;
    const CBaseControl* ovkGainTargets = nullptr;
    const CBaseControl* ovkStates = nullptr;
    const CBaseControl* ovkStateTargets = nullptr;
    const CBaseControl* mutesChanged = nullptr;
    const CBaseControl* mutesAvailable = nullptr;
    const CBaseControl* outputs = nullptr;
    const CBaseControl* outputsAvailable = nullptr;
    const CBaseControl* states = nullptr;
    const CBaseControl* sourcesEnabled = nullptr;
    const CBaseControl* sourcesAvailable = nullptr;
    // IP-command buttons 1 to 3.
    std::array<const CBaseControl*, 3> ipFormat{};
    std::array<const CBaseControl*, 3> ipProtocol{};
    std::array<const CBaseControl*, 3> ipTarget{};
    std::array<const CBaseControl*, 3> ipPort{};
    std::array<const CBaseControl*, 3> ipCommand{};
    std::array<const CBaseControl*, 3> ipName{};

    // Timed Presets tab.
    const CBaseControl* timedRecalled = nullptr;
    const CBaseControl* timedAvailable = nullptr;
    const CBaseControl* hour = nullptr;
    const CBaseControl* minute = nullptr;
    std::array<const CBaseControl*, 7> days{}; // Monday first
};

// What the painting shows of the device and the system.
struct H8QPaintState {
    int32_t panelWidth = 0;
    int32_t panelHeight = 0;
    bool globalMute = false;
    bool online = false;
    bool allPagesValid = true;
    bool firmwareUpdate = false;
    int32_t clockOffset = 0; // seconds, the computer's local time less the device's
    bool serviceControls = false;
    bool ipAdvanced = false; // the network editor is open
    std::vector<std::string> userNames;
    std::string infoText; // lines each ended by a line feed
};

// Everything the H8Q panel paints over its background fill for the clip, in order: the global-mute frame, the
// name band and status line, the settings, list headings and user names, then the pane editors' and Timed Presets
// tab's labels. Only what meets the clip and is tied to a shown control, except the frame, the status line, the
// clock offset and the upward texts, which are planned whatever the clip. Nothing is painted. UI thread only.
std::vector<WallPaintItem> PlanH8QPaint(const H8QPaintControls& controls, const H8QPaintState& state,
                                        const CIntRect& clip);

// The status line's notice for the state; empty while none is due (offline, or nothing to tell).
std::string H8QStatusNotice(const H8QPaintState& state);

// The panel's controls the plan is placed by.
H8QPaintControls H8QPaintControlsOf(const CH8QControlPanel& panel);
// What the painting shows of the device, with the panel's view size and the system's global mute.
H8QPaintState H8QPaintStateOf(CH8QDevice& device, bool globalMute, int32_t width, int32_t height);
