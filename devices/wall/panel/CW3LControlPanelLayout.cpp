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

int32_t CW3LControlPanel::LogoHeight(int32_t dpi, uint32_t pictureWidth, uint32_t pictureHeight)
{
    return LogoHeightForWidth(ScaleDpi(100, dpi), pictureWidth, pictureHeight);
}

void CW3LControlPanel::Layout(const CIntRect* client)
{
    auto s = [](int32_t n) { return ScaleDpi(n); };
    const int32_t W = client->right - client->left;
    const int32_t H = client->bottom - client->top;
    const int32_t M = s(6);
    const int32_t G = s(5);

    // Header.
    const CImageHolder* logo = m_logo->GetImage();
    const int32_t logoHeight =
        logo != nullptr ? LogoHeight(GetScreenDpi(), uint32_t(logo->GetWidth()), uint32_t(logo->GetHeight())) : 0;
    LayoutTitle(W, s(100), logoHeight);
    m_upgrade->SetVisible(m_device->IsOnline() && m_device->IsFirmwareUpdateAvailable());
    {
        const int32_t top = s(62) + G;
        Place(m_upgrade, W - WidthOf(m_upgrade) - M, top, W - M, top + HeightOf(m_upgrade));
        const CIntRect u = RectOf(m_upgrade);
        Place(m_bitmap, u.left, u.top - G - HeightOf(m_bitmap), u.right, u.top - G);
        Place(m_lock, u.left, u.bottom + G, u.right, u.bottom + G + HeightOf(m_lock));
    }

    // Page column.
    {
        const int32_t left = RectOf(m_logo).left + G;
        PlaceAt(m_pages, left, s(110));
        const CIntRect list = RectOf(m_pages);
        const int32_t plusLeft = list.left + s(70);
        Place(m_addPage, plusLeft, list.top - G - HeightOf(m_addPage), plusLeft + WidthOf(m_addPage), list.top - G);
        const CIntRect plus = RectOf(m_addPage);
        Place(m_deletePage, plus.right + G, plus.top, plus.right + G + WidthOf(m_deletePage), plus.bottom);
        PlaceAt(m_screensaver, list.left, list.bottom + G);
        PlaceAt(m_displayOff, list.left, RectOf(m_screensaver).bottom + G);
    }
    const CIntRect list = RectOf(m_pages);
    const int32_t X0 = list.right + G;
    const int32_t X1 = W - M;
    const int32_t Y1 = H - M;

    LayoutPresetEditor(X0, X1, s(40) + s(110), Y1);

    // Gain change: a row of value fields and two boxes above the list.
    {
        LayoutGainLists(X0, X1, list.top + s(120), Y1);
        const int32_t row = s(30) + s(110);
        const CIntRect changed = RectOf(m_gainsChanged);
        PlaceAt(m_minGain, changed.left + s(70), row);
        PlaceAt(m_maxGain, RectOf(m_minGain).right + s(70), row);
        PlaceAt(m_step, RectOf(m_maxGain).right + s(70), row);
        PlaceAt(m_offset, RectOf(m_step).right + s(90), row);
        const int32_t boxLeft = changed.left + s(15);
        PlaceAt(m_percent, boxLeft, RectOf(m_minGain).bottom + s(10));
        PlaceAt(m_minMutes, boxLeft, RectOf(m_percent).bottom + s(10));
    }

    LayoutRoutingEditor(X0, X1, list.top + s(40), Y1);

    // Source select: two output lists of one width with the move buttons between them.
    {
        const int32_t D = (W - list.right - M - 3 * G - WidthOf(m_addOutput)) / 2;
        LayoutSourceEditor(X0, X1, list.top + s(40), Y1, D, W - M - D);
    }

    // Network block under the page column.
    LayoutNetwork(list.left, RectOf(m_displayOff).bottom + s(40));

    UpdateFromDevice();
    CBaseControlPanel::Layout(client);
}
