// Where the W3L panel's controls go: a few anchors from constants, every other control against one placed before
// it. The editors right of the page list stretch to the client's right edge and their lowest list to its bottom;
// everything else keeps the size it was built with. Each 96-dpi constant is scaled on its own.
#include "devices/wall/panel/CW3LControlPanel.h"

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
#include "devices/wall/CW3LDevice.h"
#include "devices/wall/panel/CW3LPageListControl.h"
#include "panels/CSourceSelectListControl.h"

namespace {

int32_t W3LWidth(const CBaseControl* c)
{
    return c->GetControlRect().Width();
}

int32_t W3LHeight(const CBaseControl* c)
{
    return c->GetControlRect().Height();
}

// Every rectangle goes through the normalising form: a client too small swaps edges rather than failing.
void W3LPlace(CBaseControl* c, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const CIntRect r = Normalized(CIntRect(left, top, right, bottom));
    c->SetRect(r.left, r.top, r.right, r.bottom);
}

} // namespace

int32_t CW3LControlPanel::LogoHeight(int32_t dpi, uint32_t pictureWidth, uint32_t pictureHeight)
{
    // A picture that failed to load has no pixels: no height rather than 0 / 0.
    if (pictureWidth == 0 || pictureHeight == 0)
        return 0;
    return int32_t(float(ScaleDpi(100, dpi)) / float(pictureWidth) * float(pictureHeight));
}

void CW3LControlPanel::Layout(const CIntRect* client)
{
    auto s = [](int32_t n) { return ScaleDpi(n); };
    const int32_t W = client->right - client->left;
    const int32_t H = client->bottom - client->top;
    const int32_t M = s(6);
    const int32_t G = s(5);
    const auto r = [](const CBaseControl* c) { return c->GetControlRect(); };

    // Header.
    const CImageHolder* logo = m_logo->GetImage();
    const int32_t logoHeight =
        logo != nullptr ? LogoHeight(GetScreenDpi(), uint32_t(logo->GetWidth()), uint32_t(logo->GetHeight())) : 0;
    W3LPlace(m_logo, M, M, M + s(100), M + logoHeight);
    W3LPlace(m_name, r(m_logo).right + G, M, W - W3LWidth(m_id) - G - M, M + W3LHeight(m_name));
    W3LPlace(m_id, W - W3LWidth(m_id) - M, M, W - M, M + W3LHeight(m_id));
    m_upgrade->SetVisible(m_device->IsOnline() && m_device->IsFirmwareUpdateAvailable());
    {
        const int32_t top = s(62) + G;
        W3LPlace(m_upgrade, W - W3LWidth(m_upgrade) - M, top, W - M, top + W3LHeight(m_upgrade));
        const CIntRect u = r(m_upgrade);
        W3LPlace(m_bitmap, u.left, u.top - G - W3LHeight(m_bitmap), u.right, u.top - G);
        W3LPlace(m_lock, u.left, u.bottom + G, u.right, u.bottom + G + W3LHeight(m_lock));
    }

    // Page column.
    {
        const int32_t left = r(m_logo).left + G;
        const int32_t top = s(110);
        W3LPlace(m_pages, left, top, left + W3LWidth(m_pages), top + W3LHeight(m_pages));
        const CIntRect list = r(m_pages);
        const int32_t plusLeft = list.left + s(70);
        W3LPlace(m_addPage, plusLeft, list.top - G - W3LHeight(m_addPage), plusLeft + W3LWidth(m_addPage),
                 list.top - G);
        const CIntRect plus = r(m_addPage);
        W3LPlace(m_deletePage, plus.right + G, plus.top, plus.right + G + W3LWidth(m_deletePage), plus.bottom);
        W3LPlace(m_screensaver, list.left, list.bottom + G, list.left + W3LWidth(m_screensaver),
                 list.bottom + G + W3LHeight(m_screensaver));
        const CIntRect saver = r(m_screensaver);
        W3LPlace(m_displayOff, list.left, saver.bottom + G, list.left + W3LWidth(m_displayOff),
                 saver.bottom + G + W3LHeight(m_displayOff));
    }
    const CIntRect list = r(m_pages);
    const int32_t X0 = list.right + G;
    const int32_t X1 = W - M;

    // The Add and Remove pair centred under a list, 2G apart.
    auto pairUnder = [&](CBaseControl* above, CBaseControl* add, CBaseControl* remove) {
        const CIntRect a = r(above);
        const int32_t middle = a.left + a.Width() / 2;
        W3LPlace(add, middle - G - W3LWidth(add), a.bottom + G, middle - G, a.bottom + G + W3LHeight(add));
        W3LPlace(remove, middle + G, a.bottom + G, middle + G + W3LWidth(remove), a.bottom + G + W3LHeight(remove));
    };

    // Preset recall.
    {
        const int32_t top = s(40) + s(110);
        W3LPlace(m_presetsRecalled, X0, top, X1, top + W3LHeight(m_presetsRecalled));
        pairUnder(m_presetsRecalled, m_addPreset, m_removePreset);
        W3LPlace(m_presetsAvailable, X0, r(m_removePreset).bottom + G, X1, H - M);
    }

    // Gain change: a row of value fields and two boxes above the list.
    {
        const int32_t top = list.top + s(120);
        W3LPlace(m_gainsChanged, X0, top, X1, top + W3LHeight(m_gainsChanged));
        const int32_t row = s(30) + s(110);
        const CIntRect changed = r(m_gainsChanged);
        auto inRow = [&](CBaseControl* c, int32_t left) {
            W3LPlace(c, left, row, left + W3LWidth(c), row + W3LHeight(c));
        };
        inRow(m_minGain, changed.left + s(70));
        inRow(m_maxGain, r(m_minGain).right + s(70));
        inRow(m_step, r(m_maxGain).right + s(70));
        inRow(m_offset, r(m_step).right + s(90));
        const int32_t boxLeft = changed.left + s(15);
        const int32_t percentTop = r(m_minGain).bottom + s(10);
        W3LPlace(m_percent, boxLeft, percentTop, boxLeft + W3LWidth(m_percent), percentTop + W3LHeight(m_percent));
        const int32_t mutesTop = r(m_percent).bottom + s(10);
        W3LPlace(m_minMutes, boxLeft, mutesTop, boxLeft + W3LWidth(m_minMutes), mutesTop + W3LHeight(m_minMutes));
        pairUnder(m_gainsChanged, m_addGain, m_removeGain);
        W3LPlace(m_gainsTree, X0, r(m_removeGain).bottom + G, X1, H - M);
    }

    // Routing change.
    {
        const int32_t top = list.top + s(40);
        W3LPlace(m_mutesChanged, X0, top, X1, top + W3LHeight(m_mutesChanged));
        pairUnder(m_mutesChanged, m_addMute, m_removeMute);
        W3LPlace(m_mutesTree, X0, r(m_removeMute).bottom + G, X1, H - M);
    }

    // Source select: two output lists of one width with the move buttons between them.
    {
        const int32_t D = (W - list.right - M - 3 * G - W3LWidth(m_addOutput)) / 2;
        const int32_t top = list.top + s(40);
        W3LPlace(m_outputs, X0, top, X0 + D, top + W3LHeight(m_outputs));
        const CIntRect outputs = r(m_outputs);
        W3LPlace(m_outputsAvailable, W - M - D, top, W - M, top + outputs.Height());
        const int32_t middle = outputs.top + outputs.Height() / 2;
        W3LPlace(m_addOutput, outputs.right + G, middle - G - W3LHeight(m_addOutput),
                 outputs.right + G + W3LWidth(m_addOutput), middle - G);
        W3LPlace(m_removeOutput, outputs.right + G, middle + G, outputs.right + G + W3LWidth(m_removeOutput),
                 middle + G + W3LHeight(m_removeOutput));
        // The states list takes the outputs list's height, whatever it was built with.
        const int32_t statesTop = outputs.bottom + s(30);
        W3LPlace(m_states, X0, statesTop, X0 + W3LWidth(m_states), statesTop + outputs.Height());
        const CIntRect states = r(m_states);
        const int32_t statesMiddle = states.top + states.Height() / 2;
        W3LPlace(m_addState, states.right + G, statesMiddle - G - W3LHeight(m_addState),
                 states.right + G + W3LWidth(m_addState), statesMiddle - G);
        W3LPlace(m_removeState, states.right + G, statesMiddle + G, states.right + G + W3LWidth(m_removeState),
                 statesMiddle + G + W3LHeight(m_removeState));
        const int32_t enabledTop = states.bottom + s(20);
        W3LPlace(m_sourcesEnabled, X0, enabledTop, X1, enabledTop + W3LHeight(m_sourcesEnabled));
        pairUnder(m_sourcesEnabled, m_addSource, m_removeSource);
        W3LPlace(m_sourcesAvailable, X0, r(m_removeSource).bottom + G, X1, H - M);
    }

    // Network block under the page column.
    {
        const int32_t ipLeft = list.left + s(20);
        const int32_t ipTop = r(m_displayOff).bottom + s(40);
        W3LPlace(m_ip, ipLeft, ipTop, ipLeft + W3LWidth(m_ip), ipTop + W3LHeight(m_ip));
        const CIntRect ip = r(m_ip);
        W3LPlace(m_advanced, ip.right + s(50), ip.top, ip.right + s(50) + W3LWidth(m_advanced), ip.bottom);
        const int32_t dhcpLeft = list.left + s(45);
        W3LPlace(m_dhcp, dhcpLeft, ip.bottom + s(3), dhcpLeft + W3LWidth(m_dhcp), ip.bottom + s(3) + W3LHeight(m_dhcp));
        const int32_t subnetTop = r(m_dhcp).bottom + s(3);
        W3LPlace(m_subnet, list.left + s(75), subnetTop, ip.right, subnetTop + W3LHeight(m_subnet));
        const CIntRect advanced = r(m_advanced);
        W3LPlace(m_apply, advanced.left, advanced.bottom + G, advanced.right, advanced.bottom + G + W3LHeight(m_apply));
    }

    UpdateFromDevice();
    CBaseControlPanel::Layout(client);
}
