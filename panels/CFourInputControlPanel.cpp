/*
 * Common plumbing for the four-input families' control panels. The constructor fixes an 840×700
 * design size at 96 dpi and takes a hold on the family's shared pictures; the destructor deletes
 * the controls and then gives the pictures back. Controls are built through MakeButton and
 * MakeText, which bind them to addresses carrying the device's key. Put then files each control in
 * the panel and in its page lists. Derived panels position controls with the static layout
 * helpers, and paint labels, rounded boxes and background through the panel's graphics.
 */
#include "panels/CFourInputControlPanel.h"

#include "comm/CDSPDevice.h"
#include "controls/CButtonControl.h"
#include "controls/CGraphics.h"
#include "controls/CTextControl.h"
#include "controls/DrawingHelpers.h"
#include "core/CCore.h"
#include "panels/FourInputModelStyle.h"
#include "panels/FourInputPanelImages.h"
#include "platform/Graphics.h"
#include "platform/SolidBrush.h"

#include <algorithm>

CFourInputControlPanel::CFourInputControlPanel(IFamilyHost* owner, CDSPDevice* device, int pages,
                                               FourInputPanelImages& images, const FourInputModelStyle& style)
    // The base asks the model behind the host whether it batches redraws.
    : CBaseControlPanel(dynamic_cast<CCore*>(owner)),
      m_pages(std::size_t(pages)),
      m_fourInputDevice(device),
      m_images(images),
      m_style(style)
{
    // White 8-point font shared by every label; Label changes its size on each call.
    m_font.Set("Oxygen", 8.0f, CColour(0xFFFFFFFF));
    SetDesignSize(ScaleDpi(840), ScaleDpi(700));
    SetPreferredSize(ScaleDpi(840), ScaleDpi(700));
    m_viewWidth = ScaleDpi(840);
    m_viewHeight = ScaleDpi(700);
    // Paired with the Release in the destructor, so the shared pictures stay held for as long as
    // this panel exists.
    m_images.Acquire();
}

CFourInputControlPanel::~CFourInputControlPanel()
{
    DeleteAllControls();
    m_images.Release();
}

int CFourInputControlPanel::ChannelCount() const
{
    // With 4 inputs and 8 outputs this gives 12; any larger sum is capped at kChannels.
    return std::min(m_fourInputDevice->GetInputCount() + m_fourInputDevice->GetOutputCount(), kChannels);
}

uint32_t CFourInputControlPanel::GetAccentColour() const
{
    return m_style.AccentColour(*m_fourInputDevice);
}

uint32_t CFourInputControlPanel::GetBackgroundColour() const
{
    return m_style.BackgroundColour(*m_fourInputDevice);
}

uint32_t CFourInputControlPanel::GetHighlightColour() const
{
    return m_style.HighlightColour(*m_fourInputDevice);
}

CImageHolder* CFourInputControlPanel::Image(uint32_t id) const
{
    // Id 0 returns null without asking the picture set, so 0 serves as "no picture" for a button's
    // off or on image.
    return id == 0 ? nullptr : m_images.Get(id);
}

int32_t CFourInputControlPanel::ImageWidth(uint32_t id) const
{
    return m_images.Width(id);
}

int32_t CFourInputControlPanel::ImageHeight(uint32_t id) const
{
    return m_images.Height(id);
}

CParamAddress CFourInputControlPanel::Address(int32_t channel, int32_t objectType, int32_t paramId, int32_t subIndex,
                                              int32_t extra) const
{
    // The device key in every address ties the control to this panel's device.
    return CParamAddress(m_fourInputDevice->GetKey(), channel, objectType, paramId, subIndex, extra);
}

CParamAddress CFourInputControlPanel::Command(int32_t id, int32_t subIndex, int32_t extra) const
{
    // Channel -1 and object type 0 mark a device-level address; for example, Command(7) equals
    // Address(-1, 0, 7, 0, 0).
    return Address(-1, 0, id, subIndex, extra);
}

CButtonControl* CFourInputControlPanel::MakeButton(const CParamAddress& address, int32_t width, int32_t height,
                                                   uint32_t offImage, uint32_t onImage, uint32_t argb, int32_t style,
                                                   std::initializer_list<int> pages)
{
    // The button is created at 0,0 with only its size; a later Place, PlaceSized or Centre call
    // moves it into position.
    return Put(std::make_unique<CButtonControl>(this, 0, 0, width, height, &address, Image(offImage), Image(onImage),
                                                argb, style),
               pages);
}

CTextControl* CFourInputControlPanel::MakeText(const CParamAddress& address, int32_t minimum, int32_t maximum,
                                               int32_t style, int32_t width, int32_t height,
                                               std::initializer_list<int> pages)
{
    // Like MakeButton, this creates the control at 0,0 with only its size, ready for a later Place
    // call.
    return Put(std::make_unique<CTextControl>(this, &address, minimum, maximum, 0, style, 0, 0, width, height), pages);
}

bool CFourInputControlPanel::Restricted(uint32_t bits) const
{
    return m_fourInputDevice->Restricts(bits);
}

int32_t CFourInputControlPanel::S(int32_t pixels)
{
    return ScaleDpi(pixels);
}

int32_t CFourInputControlPanel::W(const CBaseControl* c)
{
    return c->GetControlRect().Width();
}

int32_t CFourInputControlPanel::H(const CBaseControl* c)
{
    return c->GetControlRect().Height();
}

// Unlike ImageWidth, the 96-dpi width is scaled to the screen; for example, 20 pixels become 40 at
// 192 dpi.
int32_t CFourInputControlPanel::IW(uint32_t id) const
{
    return ScaleDpi(m_images.Width(id));
}

int32_t CFourInputControlPanel::IH(uint32_t id) const
{
    return ScaleDpi(m_images.Height(id));
}

void CFourInputControlPanel::Place(CBaseControl* c, int32_t left, int32_t top)
{
    // SetRect takes right and bottom, so the control's current width and height are added to the
    // new corner.
    if (c != nullptr)
        c->SetRect(left, top, left + W(c), top + H(c));
}

void CFourInputControlPanel::PlaceSized(CBaseControl* c, int32_t left, int32_t top, int32_t width, int32_t height)
{
    if (c != nullptr)
        c->SetRect(left, top, left + width, top + height);
}

void CFourInputControlPanel::Centre(CBaseControl* c, int32_t x, int32_t cw, int32_t top)
{
    // For example, x = 100, cw = 60 and a control 20 wide gives left = 100 + 30 − 10 = 120.
    if (c != nullptr)
        Place(c, x + cw / 2 - W(c) / 2, top);
}

void CFourInputControlPanel::Show(CBaseControl* control, bool visible)
{
    if (control != nullptr)
        control->SetVisible(visible);
}

CIntRect CFourInputControlPanel::Above(const CBaseControl* c, int32_t height, int32_t widen)
{
    const CIntRect r = c->GetControlRect();
    // For example, a control at 10,50–40,70 with height 12 and widen 2 gives 8,38–42,50. Its
    // bottom is the control's top, so it touches the control without overlapping it.
    return CIntRect(r.left - widen, r.top - height, r.right + widen, r.top);
}

void CFourInputControlPanel::FillBackground(const CIntRect& region)
{
    const Gdiplus::SolidBrush background{Gdiplus::Color(GetBackgroundColour())};
    // The extra pixel in width and height makes the fill reach the region's right and bottom
    // coordinates.
    GetGraphics()->Check(
        GetGraphics()->Get()->FillRectangle(&background, Gdiplus::REAL(region.left), Gdiplus::REAL(region.top),
                                            Gdiplus::REAL(region.Width() + 1), Gdiplus::REAL(region.Height() + 1)));
}

void CFourInputControlPanel::Label(const CIntRect& rect, float points, const std::string& text, int32_t flags,
                                   uint32_t argb)
{
    // This resizes the shared m_font, which keeps the last label's size. DrawTextInRect receives
    // the points truncated to a whole number; for example, 8.5 becomes 8.
    SetFontSpecSize(&m_font, points);
    const CColour colour(argb);
    DrawTextInRect(GetGraphics(), &rect, "Oxygen", unsigned(points), text, flags, &colour);
}

void CFourInputControlPanel::Box(const CIntRect& rect, int32_t radius, float red, float green, float blue, float alpha)
{
    FillRoundRectF(GetGraphics(), &rect, radius, red, green, blue, alpha);
}
