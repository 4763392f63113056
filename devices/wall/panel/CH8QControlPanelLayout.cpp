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

int32_t H8QS(int32_t n)
{
    return ScaleDpi(n);
}

} // namespace

int32_t CH8QControlPanel::LogoWidth(int32_t model, int32_t dpi)
{
    const int32_t full = ScaleDpi(100, dpi);
    return model == 406 ? int32_t(double(full) * 0.7) : full;
}

int32_t CH8QControlPanel::LogoHeight(int32_t logoWidth, uint32_t pictureWidth, uint32_t pictureHeight)
{
    return LogoHeightForWidth(logoWidth, pictureWidth, pictureHeight);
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
    LayoutTitle(W, LW, LH);
    {
        const int32_t right = W - WidthOf(m_id) - G - M;
        const int32_t top = RectOf(m_name).bottom + G;
        Place(m_upgrade, right - WidthOf(m_upgrade), top, right, top + HeightOf(m_upgrade));
    }
    const CIntRect fw = RectOf(m_upgrade);
    // The service buttons line up left of "Upgrade Firmware", or start in its place while it is hidden.
    auto leftOf = [&](CBaseControl* c, int32_t right) {
        Place(c, right - WidthOf(c), fw.top, right, fw.top + HeightOf(c));
    };
    leftOf(m_setTime, m_upgrade->IsVisible() ? fw.left - H8QS(10) : fw.right);
    leftOf(m_eve, RectOf(m_setTime).left - H8QS(10));
    leftOf(m_rtc, RectOf(m_eve).left - H8QS(10));
    const CIntRect rtc = RectOf(m_rtc);
    Place(m_rtcField, rtc.left, rtc.bottom + G, rtc.right, rtc.bottom + G + HeightOf(m_rtcField));
}

void CH8QControlPanel::LayoutColumns(int32_t H)
{
    const int32_t M = H8QS(6);
    const int32_t G = H8QS(5);
    const int32_t L0 = M + G;
    PlaceAt(m_tabs[0], L0, H8QS(80));
    const CIntRect panes = RectOf(m_tabs[0]);
    Place(m_tabs[1], panes.right + G, H8QS(80), panes.right + G + panes.Width(), H8QS(80) + panes.Height());
    PlaceAt(m_tabs[2], RectOf(m_tabs[1]).right + G, H8QS(80));

    const int32_t listTop = panes.bottom + H8QS(80);
    PlaceAt(m_users, L0, listTop);
    auto plusMinus = [&](CBaseControl* plus, CBaseControl* minus, int32_t bottom) {
        const int32_t left = L0 + H8QS(70);
        Place(plus, left, bottom - HeightOf(plus), left + WidthOf(plus), bottom);
        const CIntRect p = RectOf(plus);
        Place(minus, p.right + G, p.top, p.right + G + WidthOf(minus), p.bottom);
    };
    plusMinus(m_addUser, m_deleteUser, RectOf(m_users).top - H8QS(15));
    Place(m_pages, L0, listTop, L0 + WidthOf(m_pages), H - H8QS(240));
    plusMinus(m_addPage, m_deletePage, RectOf(m_pages).top - G);
    Place(m_timedPresets, L0, listTop, L0 + WidthOf(m_timedPresets), panes.bottom + H8QS(280));
}

void CH8QControlPanel::LayoutSettings()
{
    const int32_t M = H8QS(6);
    const int32_t G = H8QS(5);
    const int32_t L0 = M + G;
    const CIntRect users = RectOf(m_users);
    {
        CButtonControl* first = m_orientation[0];
        const int32_t top = users.bottom + H8QS(20);
        Place(first, L0 + H8QS(120), top, L0 + H8QS(120) + WidthOf(first), top + WidthOf(first));
        // Square: each as high as the first is wide.
        const int32_t side = WidthOf(first);
        for (std::size_t i = 1; i < 3; ++i) {
            const int32_t left = RectOf(m_orientation[i - 1]).right + G;
            Place(m_orientation[i], left, top, left + WidthOf(m_orientation[i]), top + side);
        }
    }
    PlaceAt(m_screensaver, L0 + H8QS(180), RectOf(m_orientation[0]).bottom + 2 * G);
    PlaceAt(m_displayOff, L0 + H8QS(180), RectOf(m_screensaver).bottom + G);
    PlaceAt(m_bezelOffTimeout, L0 + H8QS(180), RectOf(m_displayOff).bottom + G);
    PlaceAt(m_bezelFollows, L0, RectOf(m_bezelOffTimeout).bottom + G);
    PlaceAt(m_bezelColour, L0 + H8QS(180), RectOf(m_bezelFollows).bottom + G);
    PlaceAt(m_daylight, L0, RectOf(m_bezelColour).bottom + G);
    const CIntRect eds = RectOf(m_daylight);
    PlaceAt(m_region, eds.right + H8QS(20), eds.top);
    // The network block's extra rows push the file and lock buttons down while it is open.
    const int32_t buttonsTop = eds.bottom + H8QS(100) + (m_device->IsIPAdvancedShown() ? H8QS(40) : 0);
    PlaceAt(m_setScreensaver, L0, buttonsTop);
    PlaceAt(m_setLogo, L0, RectOf(m_setScreensaver).bottom + H8QS(10));
    PlaceAt(m_lock, L0, RectOf(m_setLogo).bottom + H8QS(10));
    LayoutNetwork(L0, eds.bottom + H8QS(50));
}

void CH8QControlPanel::LayoutEditors(int32_t W, int32_t H)
{
    const int32_t M = H8QS(6);
    const int32_t G = H8QS(5);
    const int32_t L0 = M + G;
    const int32_t X0 = L0 + WidthOf(m_users) + H8QS(20);
    const int32_t X1 = W - G - M;
    const int32_t Y1 = H - G - M;
    const int32_t colourTop = H8QS(40) + H8QS(80);
    for (Group g : kGroups)
        PlaceAt(PaneColourButton(g), X0 + H8QS(80), colourTop);
    const int32_t colourBottom = RectOf(m_presetColour).bottom;
    auto fullWidth = [&](CBaseControl* c, int32_t top) { Place(c, X0, top, X1, top + HeightOf(c)); };

    LayoutPresetEditor(X0, X1, colourBottom + H8QS(20), Y1);

    // Gain change: a row of four value fields and two boxes above the lists.
    PlaceAt(m_minGain, X0 + H8QS(60), RectOf(m_gainColour).bottom + H8QS(10));
    const int32_t row = RectOf(m_minGain).top;
    PlaceAt(m_maxGain, RectOf(m_minGain).right + H8QS(65), row);
    PlaceAt(m_step, RectOf(m_maxGain).right + H8QS(65), row);
    PlaceAt(m_offset, RectOf(m_step).right + H8QS(90), row);
    PlaceAt(m_percent, X0 + G, RectOf(m_minGain).bottom + H8QS(10));
    PlaceAt(m_minMutes, X0 + G, RectOf(m_percent).bottom + H8QS(10));
    LayoutGainLists(X0, X1, RectOf(m_minMutes).bottom + H8QS(40), Y1);

    // Partner-amplifier gain change. "Minimum Value Mutes" and "Subzone" share one place; only one is shown.
    PlaceAt(m_ovkStep, X0 + G, RectOf(m_ovkGainColour).bottom + H8QS(10));
    PlaceAt(m_ovkOffset, RectOf(m_ovkStep).right + H8QS(90), RectOf(m_ovkStep).top);
    PlaceAt(m_ovkPercent, X0 + G, RectOf(m_ovkStep).bottom + H8QS(10));
    PlaceAt(m_ovkMinMutes, X0 + G, RectOf(m_ovkPercent).bottom + H8QS(10));
    PlaceAt(m_ovkSubzone, X0 + G, RectOf(m_ovkPercent).bottom + H8QS(10));
    {
        const int32_t listTop = RectOf(m_ovkSubzone).bottom + H8QS(70);
        Place(m_ovkGainTargets, X0, listTop, X1, Y1);
        Place(m_addOVKGainTarget, X0, listTop - H8QS(45), X0 + WidthOf(m_addOVKGainTarget), listTop - H8QS(25));
        const int32_t minusLeft = RectOf(m_addOVKGainTarget).right + G;
        Place(m_removeOVKGainTarget, minusLeft, listTop - H8QS(45), minusLeft + WidthOf(m_removeOVKGainTarget),
              listTop - H8QS(25));
    }

    LayoutRoutingEditor(X0, X1, RectOf(m_routingColour).bottom + H8QS(25), Y1);

    // Source select: two output lists with the move buttons between them, then the states and their sources.
    {
        // A client narrower than the editor's fixed part leaves the columns no width rather than a negative one.
        const int32_t D = std::max(0, (W - WidthOf(m_users) - WidthOf(m_addOutput) - H8QS(20) - 4 * G - 2 * M) / 2);
        LayoutSourceEditor(X0, X1, RectOf(m_sourceColour).bottom + H8QS(25), Y1, D,
                           X0 + D + WidthOf(m_addOutput) + 2 * G);
    }

    // Partner-amplifier source select: its target list starts level with the gain editor's, under the line of
    // the gain change's "Minimum Value Mutes".
    {
        const int32_t targetsTop = RectOf(m_minMutes).bottom + H8QS(70);
        Place(m_ovkStateTargets, X0, targetsTop, X1, Y1);
        Place(m_addOVKStateTarget, X1 - H8QS(40) - G, targetsTop - H8QS(20) - G, X1 - H8QS(20) - G, targetsTop - G);
        Place(m_removeOVKStateTarget, X1 - H8QS(20), targetsTop - H8QS(20) - G, X1, targetsTop - G);
        PlaceAt(m_ovkStates, X0, RectOf(m_ovkSourceColour).bottom + H8QS(30));
        PairBeside(m_ovkStates, m_addOVKState, m_removeOVKState);
    }

    // IP command: three blocks of seven fields, each k times the scaled 135 below the first.
    for (std::size_t k = 0; k < 3; ++k) {
        const int32_t R = int32_t(k) * H8QS(135);
        const int32_t enableTop = RectOf(m_ipColour).bottom + H8QS(30) + R;
        const int32_t enableBottom = enableTop + HeightOf(m_ipEnable[k]);
        Place(m_ipName[k], X0, enableBottom - HeightOf(m_ipName[k]), X0 + WidthOf(m_ipName[k]), enableBottom);
        const int32_t enableLeft = RectOf(m_ipName[k]).right + H8QS(20);
        Place(m_ipEnable[k], enableLeft, enableTop, enableLeft + WidthOf(m_ipEnable[k]), enableBottom);
        PlaceAt(m_ipFormat[k], X0 + H8QS(45), enableBottom + H8QS(20));
        const int32_t formatBottom = RectOf(m_ipFormat[k]).bottom;
        auto besideFormat = [&](CBaseControl* c, int32_t left) {
            Place(c, left, formatBottom - HeightOf(c), left + WidthOf(c), formatBottom);
        };
        besideFormat(m_ipProtocol[k], RectOf(m_ipFormat[k]).right + H8QS(60));
        besideFormat(m_ipAddress[k], RectOf(m_ipProtocol[k]).right + H8QS(80));
        besideFormat(m_ipPort[k], RectOf(m_ipAddress[k]).right + H8QS(45));
        fullWidth(m_ipCommand[k], formatBottom + H8QS(30));
    }
}

void CH8QControlPanel::LayoutTimedPresets(int32_t W, int32_t H)
{
    const int32_t M = H8QS(6);
    const int32_t G = H8QS(5);
    const int32_t L0 = M + G;
    const int32_t X0 = L0 + WidthOf(m_users) + H8QS(20);
    const int32_t X1 = W - G - M;
    const int32_t Y1 = H - G - M;
    const int32_t top = H8QS(10) + H8QS(80);
    PlaceAt(m_hour, X0 + H8QS(70), top);
    PlaceAt(m_minute, RectOf(m_hour).right + G, top);
    for (std::size_t i = 0; i < 7; ++i)
        PlaceAt(m_days[i], X0 + H8QS(150) + int32_t(i) * H8QS(30), top);
    {
        // As high as the Panes tab's "Presets Recalled".
        const int32_t recalledTop = H8QS(50) + H8QS(80);
        Place(m_timedRecalled, X0, recalledTop, X1, recalledTop + HeightOf(m_presetsRecalled));
    }
    PairUnder(m_timedRecalled, m_addTimed, m_removeTimed);
    Place(m_timedAvailable, X0, RectOf(m_removeTimed).bottom + G, X1, Y1);
}
