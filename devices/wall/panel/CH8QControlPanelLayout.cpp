// Where the H8Q panel's controls go: a few anchors from constants, every other control against one placed before
// it. The pane editors stretch to the client's right edge and their lowest list to its bottom, the Panes tab's page
// list with the client's height; everything else keeps the size it was built with unless placed otherwise. Each
// 96-dpi constant is scaled on its own, so s(40) + s(80) need not be s(120).
#include "devices/wall/panel/CH8QControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CDeviceGainListControl.h"
#include "controls/CDeviceGainTreeviewControl.h"
#include "controls/CDeviceMuteListControl.h"
#include "controls/CDeviceMuteTreeviewControl.h"
#include "controls/CDevicePresetListControl.h"
#include "controls/CImageControl.h"
#include "controls/CTextControl.h"
#include "controls/DrawingHelpers.h"
#include "core/CImageHolder.h"
#include "devices/wall/CH8QDevice.h"
#include "devices/wall/panel/CH8QGainInfoList.h"
#include "devices/wall/panel/CH8QPageListControl.h"
#include "devices/wall/panel/CH8QSourceDataList.h"
#include "devices/wall/panel/CH8QStateList.h"
#include "devices/wall/panel/CH8QTimedPresetListControl.h"
#include "devices/wall/panel/CH8QUserListControl.h"
#include "panels/CSourceSelectListControl.h"

namespace {

int32_t H8QW(const CBaseControl* c)
{
    return c->GetControlRect().Width();
}

int32_t H8QH(const CBaseControl* c)
{
    return c->GetControlRect().Height();
}

CIntRect H8QR(const CBaseControl* c)
{
    return c->GetControlRect();
}

int32_t H8QS(int32_t n)
{
    return ScaleDpi(n);
}

// Every rectangle goes through the normalising form: a client too small swaps edges rather than failing.
void H8QPlace(CBaseControl* c, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (c == nullptr)
        return;
    const CIntRect r = Normalized(CIntRect(left, top, right, bottom));
    c->SetRect(r.left, r.top, r.right, r.bottom);
}

// A control at (left, top) keeping its own size.
void H8QPlaceAt(CBaseControl* c, int32_t left, int32_t top)
{
    if (c != nullptr)
        H8QPlace(c, left, top, left + H8QW(c), top + H8QH(c));
}

// The Add and Remove pair centred under a list, 2G apart.
void H8QPairUnder(const CBaseControl* above, CBaseControl* add, CBaseControl* remove)
{
    const int32_t G = H8QS(5);
    const CIntRect a = H8QR(above);
    const int32_t middle = a.left + a.Width() / 2;
    H8QPlace(add, middle - G - H8QW(add), a.bottom + G, middle - G, a.bottom + G + H8QH(add));
    H8QPlace(remove, middle + G, a.bottom + G, middle + G + H8QW(remove), a.bottom + G + H8QH(remove));
}

} // namespace

int32_t CH8QControlPanel::LogoWidth(int32_t model, int32_t dpi)
{
    const int32_t full = ScaleDpi(100, dpi);
    return model == 406 ? int32_t(double(full) * 0.7) : full;
}

int32_t CH8QControlPanel::LogoHeight(int32_t logoWidth, uint32_t pictureWidth, uint32_t pictureHeight)
{
    // A picture that failed to load has no pixels: no height rather than a division by 0.
    if (pictureWidth == 0 || pictureHeight == 0)
        return 0;
    return int32_t(float(logoWidth) / float(pictureWidth) * float(pictureHeight));
}

void CH8QControlPanel::Layout(const CIntRect* client)
{
    const int32_t W = client->right - client->left;
    const int32_t H = client->bottom - client->top;
    LayoutHeader(W);
    LayoutColumns(H);
    LayoutSettings();
    LayoutEditors(W, H);
    LayoutTimedPresets(W, H);
    CBaseControlPanel::Layout(client);
}

void CH8QControlPanel::LayoutHeader(int32_t W)
{
    const int32_t M = H8QS(6);
    const int32_t G = H8QS(5);
    const CImageHolder* logo = m_logo->GetImage();
    const int32_t LW = LogoWidth(m_device->GetType(), GetScreenDpi());
    const int32_t LH = logo != nullptr ? LogoHeight(LW, uint32_t(logo->GetWidth()), uint32_t(logo->GetHeight())) : 0;
    H8QPlace(m_logo, M, M, M + LW, M + LH);
    H8QPlace(m_name, H8QR(m_logo).right + G, M, W - H8QW(m_id) - G - M, M + H8QH(m_name));
    H8QPlace(m_id, W - H8QW(m_id) - M, M, W - M, M + H8QH(m_id));
    {
        const int32_t right = W - H8QW(m_id) - G - M;
        const int32_t top = H8QR(m_name).bottom + G;
        H8QPlace(m_upgrade, right - H8QW(m_upgrade), top, right, top + H8QH(m_upgrade));
    }
    const CIntRect fw = H8QR(m_upgrade);
    // The service buttons line up left of "Upgrade Firmware", or start in its place while it is hidden.
    auto leftOf = [&](CBaseControl* c, int32_t right) {
        H8QPlace(c, right - H8QW(c), fw.top, right, fw.top + H8QH(c));
    };
    leftOf(m_setTime, m_upgrade->IsVisible() ? fw.left - H8QS(10) : fw.right);
    leftOf(m_eve, H8QR(m_setTime).left - H8QS(10));
    leftOf(m_rtc, H8QR(m_eve).left - H8QS(10));
    const CIntRect rtc = H8QR(m_rtc);
    H8QPlace(m_rtcField, rtc.left, rtc.bottom + G, rtc.right, rtc.bottom + G + H8QH(m_rtcField));
}

void CH8QControlPanel::LayoutColumns(int32_t H)
{
    const int32_t M = H8QS(6);
    const int32_t G = H8QS(5);
    const int32_t L0 = M + G;
    H8QPlaceAt(m_tabs[0], L0, H8QS(80));
    const CIntRect panes = H8QR(m_tabs[0]);
    H8QPlace(m_tabs[1], panes.right + G, H8QS(80), panes.right + G + panes.Width(), H8QS(80) + panes.Height());
    H8QPlaceAt(m_tabs[2], H8QR(m_tabs[1]).right + G, H8QS(80));

    const int32_t listTop = panes.bottom + H8QS(80);
    H8QPlaceAt(m_users, L0, listTop);
    auto plusMinus = [&](CBaseControl* plus, CBaseControl* minus, int32_t bottom) {
        const int32_t left = L0 + H8QS(70);
        H8QPlace(plus, left, bottom - H8QH(plus), left + H8QW(plus), bottom);
        const CIntRect p = H8QR(plus);
        H8QPlace(minus, p.right + G, p.top, p.right + G + H8QW(minus), p.bottom);
    };
    plusMinus(m_addUser, m_deleteUser, H8QR(m_users).top - H8QS(15));
    H8QPlace(m_pages, L0, listTop, L0 + H8QW(m_pages), H - H8QS(240));
    plusMinus(m_addPage, m_deletePage, H8QR(m_pages).top - G);
    H8QPlace(m_timedPresets, L0, listTop, L0 + H8QW(m_timedPresets), panes.bottom + H8QS(280));
}

void CH8QControlPanel::LayoutSettings()
{
    const int32_t M = H8QS(6);
    const int32_t G = H8QS(5);
    const int32_t L0 = M + G;
    const CIntRect users = H8QR(m_users);
    {
        CButtonControl* first = m_orientation[0];
        const int32_t top = users.bottom + H8QS(20);
        H8QPlace(first, L0 + H8QS(120), top, L0 + H8QS(120) + H8QW(first), top + H8QW(first));
        // Square: each as high as the first is wide.
        const int32_t side = H8QW(first);
        for (std::size_t i = 1; i < 3; ++i) {
            const int32_t left = H8QR(m_orientation[i - 1]).right + G;
            H8QPlace(m_orientation[i], left, top, left + H8QW(m_orientation[i]), top + side);
        }
    }
    H8QPlaceAt(m_screensaverTimeout, L0 + H8QS(180), H8QR(m_orientation[0]).bottom + 2 * G);
    H8QPlaceAt(m_displayOffTimeout, L0 + H8QS(180), H8QR(m_screensaverTimeout).bottom + G);
    H8QPlaceAt(m_bezelOffTimeout, L0 + H8QS(180), H8QR(m_displayOffTimeout).bottom + G);
    H8QPlaceAt(m_bezelFollows, L0, H8QR(m_bezelOffTimeout).bottom + G);
    H8QPlaceAt(m_bezelColour, L0 + H8QS(180), H8QR(m_bezelFollows).bottom + G);
    H8QPlaceAt(m_daylight, L0, H8QR(m_bezelColour).bottom + G);
    const CIntRect eds = H8QR(m_daylight);
    H8QPlaceAt(m_region, eds.right + H8QS(20), eds.top);
    // The network block's extra rows push the file and lock buttons down while it is open.
    const int32_t buttonsTop = eds.bottom + H8QS(100) + (m_device->IsIPAdvancedShown() ? H8QS(40) : 0);
    H8QPlaceAt(m_setScreensaver, L0, buttonsTop);
    H8QPlaceAt(m_setLogo, L0, H8QR(m_setScreensaver).bottom + H8QS(10));
    H8QPlaceAt(m_lock, L0, H8QR(m_setLogo).bottom + H8QS(10));
    H8QPlaceAt(m_ip, L0 + H8QS(20), eds.bottom + H8QS(50));
    const CIntRect ip = H8QR(m_ip);
    H8QPlace(m_advanced, ip.right + H8QS(50), ip.top, ip.right + H8QS(50) + H8QW(m_advanced), ip.bottom);
    H8QPlaceAt(m_dhcp, L0 + H8QS(45), ip.bottom + H8QS(3));
    {
        const int32_t top = H8QR(m_dhcp).bottom + H8QS(3);
        H8QPlace(m_subnet, L0 + H8QS(75), top, ip.right, top + H8QH(m_subnet));
    }
    const CIntRect advanced = H8QR(m_advanced);
    H8QPlace(m_apply, advanced.left, advanced.bottom + G, advanced.right, advanced.bottom + G + H8QH(m_apply));
}

void CH8QControlPanel::LayoutEditors(int32_t W, int32_t H)
{
    const int32_t M = H8QS(6);
    const int32_t G = H8QS(5);
    const int32_t L0 = M + G;
    const int32_t X0 = L0 + H8QW(m_users) + H8QS(20);
    const int32_t X1 = W - G - M;
    const int32_t Y1 = H - G - M;
    const int32_t colourTop = H8QS(40) + H8QS(80);
    for (Group g : kGroups)
        H8QPlaceAt(PaneColourButton(g), X0 + H8QS(80), colourTop);
    const int32_t colourBottom = H8QR(m_presetColour).bottom;
    auto fullWidth = [&](CBaseControl* c, int32_t top) { H8QPlace(c, X0, top, X1, top + H8QH(c)); };

    // Preset recall.
    fullWidth(m_presetsRecalled, colourBottom + H8QS(20));
    H8QPairUnder(m_presetsRecalled, m_addPreset, m_removePreset);
    H8QPlace(m_presetsAvailable, X0, H8QR(m_removePreset).bottom + G, X1, Y1);

    // Gain change: a row of four value fields and two boxes above the lists.
    H8QPlaceAt(m_minGain, X0 + H8QS(60), H8QR(m_gainColour).bottom + H8QS(10));
    const int32_t row = H8QR(m_minGain).top;
    H8QPlaceAt(m_maxGain, H8QR(m_minGain).right + H8QS(65), row);
    H8QPlaceAt(m_step, H8QR(m_maxGain).right + H8QS(65), row);
    H8QPlaceAt(m_offset, H8QR(m_step).right + H8QS(90), row);
    H8QPlaceAt(m_percent, X0 + G, H8QR(m_minGain).bottom + H8QS(10));
    H8QPlaceAt(m_minMutes, X0 + G, H8QR(m_percent).bottom + H8QS(10));
    fullWidth(m_gainsChanged, H8QR(m_minMutes).bottom + H8QS(40));
    H8QPairUnder(m_gainsChanged, m_addGain, m_removeGain);
    H8QPlace(m_gainsTree, X0, H8QR(m_removeGain).bottom + G, X1, Y1);

    // Partner-amplifier gain change. "Minimum Value Mutes" and "Subzone" share one place; only one is shown.
    H8QPlaceAt(m_ovkStep, X0 + G, H8QR(m_ovkGainColour).bottom + H8QS(10));
    H8QPlaceAt(m_ovkOffset, H8QR(m_ovkStep).right + H8QS(90), H8QR(m_ovkStep).top);
    H8QPlaceAt(m_ovkPercent, X0 + G, H8QR(m_ovkStep).bottom + H8QS(10));
    H8QPlaceAt(m_ovkMinMutes, X0 + G, H8QR(m_ovkPercent).bottom + H8QS(10));
    H8QPlaceAt(m_ovkSubzone, X0 + G, H8QR(m_ovkPercent).bottom + H8QS(10));
    {
        const int32_t listTop = H8QR(m_ovkSubzone).bottom + H8QS(70);
        H8QPlace(m_ovkGainTargets, X0, listTop, X1, Y1);
        H8QPlace(m_addOVKGainTarget, X0, listTop - H8QS(45), X0 + H8QW(m_addOVKGainTarget), listTop - H8QS(25));
        const int32_t minusLeft = H8QR(m_addOVKGainTarget).right + G;
        H8QPlace(m_removeOVKGainTarget, minusLeft, listTop - H8QS(45), minusLeft + H8QW(m_removeOVKGainTarget),
                 listTop - H8QS(25));
    }

    // Routing change.
    fullWidth(m_mutesChanged, H8QR(m_routingColour).bottom + H8QS(25));
    H8QPairUnder(m_mutesChanged, m_addMute, m_removeMute);
    H8QPlace(m_mutesTree, X0, H8QR(m_removeMute).bottom + G, X1, Y1);

    // Source select: two output lists with the move buttons between them, then the states and their sources.
    {
        // A client narrower than the editor's fixed part leaves the columns no width rather than a negative one.
        const int32_t D = std::max(0, (W - H8QW(m_users) - H8QW(m_addOutput) - H8QS(20) - 4 * G - 2 * M) / 2);
        const int32_t top = H8QR(m_sourceColour).bottom + H8QS(25);
        H8QPlace(m_outputs, X0, top, X0 + D, top + H8QH(m_outputs));
        const CIntRect outputs = H8QR(m_outputs);
        H8QPlace(m_outputsAvailable, X0 + D + H8QW(m_addOutput) + 2 * G, outputs.top, X1,
                 outputs.top + outputs.Height());
        const int32_t middle = outputs.top + outputs.Height() / 2;
        H8QPlace(m_addOutput, outputs.right + G, middle - G - H8QH(m_addOutput), outputs.right + G + H8QW(m_addOutput),
                 middle - G);
        H8QPlace(m_removeOutput, outputs.right + G, middle + G, outputs.right + G + H8QW(m_removeOutput),
                 middle + G + H8QH(m_removeOutput));
        // The states list takes the outputs list's height, whatever it was built with.
        const int32_t statesTop = outputs.bottom + H8QS(30);
        H8QPlace(m_states, X0, statesTop, X0 + H8QW(m_states), statesTop + outputs.Height());
        const CIntRect states = H8QR(m_states);
        const int32_t statesMiddle = states.top + states.Height() / 2;
        H8QPlace(m_addState, states.right + G, statesMiddle - G - H8QH(m_addState), states.right + G + H8QW(m_addState),
                 statesMiddle - G);
        H8QPlace(m_removeState, states.right + G, statesMiddle + G, states.right + G + H8QW(m_removeState),
                 statesMiddle + G + H8QH(m_removeState));
        fullWidth(m_sourcesEnabled, states.bottom + H8QS(20));
        H8QPairUnder(m_sourcesEnabled, m_addSource, m_removeSource);
        H8QPlace(m_sourcesAvailable, X0, H8QR(m_removeSource).bottom + G, X1, Y1);
    }

    // Partner-amplifier source select: its target list starts level with the gain editor's, under the line of
    // the gain change's "Minimum Value Mutes".
    {
        const int32_t targetsTop = H8QR(m_minMutes).bottom + H8QS(70);
        H8QPlace(m_ovkStateTargets, X0, targetsTop, X1, Y1);
        H8QPlace(m_addOVKStateTarget, X1 - H8QS(40) - G, targetsTop - H8QS(20) - G, X1 - H8QS(20) - G, targetsTop - G);
        H8QPlace(m_removeOVKStateTarget, X1 - H8QS(20), targetsTop - H8QS(20) - G, X1, targetsTop - G);
        H8QPlaceAt(m_ovkStates, X0, H8QR(m_ovkSourceColour).bottom + H8QS(30));
        const CIntRect stateList = H8QR(m_ovkStates);
        const int32_t middle = stateList.top + stateList.Height() / 2;
        H8QPlace(m_addOVKState, stateList.right + G, middle - G - H8QH(m_addOVKState),
                 stateList.right + G + H8QW(m_addOVKState), middle - G);
        H8QPlace(m_removeOVKState, stateList.right + G, middle + G, stateList.right + G + H8QW(m_removeOVKState),
                 middle + G + H8QH(m_removeOVKState));
    }

    // IP command: three blocks of seven fields, each k times the scaled 135 below the first.
    for (std::size_t k = 0; k < 3; ++k) {
        const int32_t R = int32_t(k) * H8QS(135);
        const int32_t enableTop = H8QR(m_ipColour).bottom + H8QS(30) + R;
        const int32_t enableBottom = enableTop + H8QH(m_ipEnable[k]);
        H8QPlace(m_ipName[k], X0, enableBottom - H8QH(m_ipName[k]), X0 + H8QW(m_ipName[k]), enableBottom);
        const int32_t enableLeft = H8QR(m_ipName[k]).right + H8QS(20);
        H8QPlace(m_ipEnable[k], enableLeft, enableTop, enableLeft + H8QW(m_ipEnable[k]), enableBottom);
        H8QPlaceAt(m_ipFormat[k], X0 + H8QS(45), enableBottom + H8QS(20));
        const int32_t formatBottom = H8QR(m_ipFormat[k]).bottom;
        auto besideFormat = [&](CBaseControl* c, int32_t left) {
            H8QPlace(c, left, formatBottom - H8QH(c), left + H8QW(c), formatBottom);
        };
        besideFormat(m_ipProtocol[k], H8QR(m_ipFormat[k]).right + H8QS(60));
        besideFormat(m_ipAddress[k], H8QR(m_ipProtocol[k]).right + H8QS(80));
        besideFormat(m_ipPort[k], H8QR(m_ipAddress[k]).right + H8QS(45));
        fullWidth(m_ipCommand[k], formatBottom + H8QS(30));
    }
}

void CH8QControlPanel::LayoutTimedPresets(int32_t W, int32_t H)
{
    const int32_t M = H8QS(6);
    const int32_t G = H8QS(5);
    const int32_t L0 = M + G;
    const int32_t X0 = L0 + H8QW(m_users) + H8QS(20);
    const int32_t X1 = W - G - M;
    const int32_t Y1 = H - G - M;
    const int32_t top = H8QS(10) + H8QS(80);
    H8QPlaceAt(m_hour, X0 + H8QS(70), top);
    H8QPlaceAt(m_minute, H8QR(m_hour).right + G, top);
    for (std::size_t i = 0; i < 7; ++i)
        H8QPlaceAt(m_days[i], X0 + H8QS(150) + int32_t(i) * H8QS(30), top);
    {
        // As high as the Panes tab's "Presets Recalled".
        const int32_t recalledTop = H8QS(50) + H8QS(80);
        H8QPlace(m_timedRecalled, X0, recalledTop, X1, recalledTop + H8QH(m_presetsRecalled));
    }
    H8QPairUnder(m_timedRecalled, m_addTimed, m_removeTimed);
    H8QPlace(m_timedAvailable, X0, H8QR(m_removeTimed).bottom + G, X1, Y1);
}
