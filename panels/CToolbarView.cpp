/*
 * Builds the top toolbar strip. The constructor draws each picture once into m_images, then makes
 * one picture button per kButtons entry, bound to its system property and pointing at its off and
 * on pictures by id. Layout keeps each button's size and moves the buttons left to right in fixed
 * groups, then sets the online and mute switches against the strip's width. DrawBackground fills
 * the strip and draws the name picture, faded, beside the mute switch. GetButton and IsEmptyAt
 * walk m_buttons, which lines up with kButtons.
 */
#include "panels/CToolbarView.h"

#include "controls/CButtonControl.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "core/CCore.h"
#include "core/CImageHolder.h"
#include "core/SystemProperties.h"
#include "panels/SystemPictures.h"
#include "platform/Bitmap.h"
#include "platform/Graphics.h"
#include "platform/ImageAttributes.h"
#include "platform/SolidBrush.h"

#include <algorithm>

namespace {

// The pictures are drawn into m_images in this order, and PictureIndex maps an id back to its
// slot, so every id a button or the name picture uses must be listed here.
constexpr uint32_t kPictureIds[20] = {4056, 4057, 4063, 4064, 4065, 4066, 4084, 4085, 4074, 4067,
                                      4068, 4069, 4070, 4098, 4124, 4079, 4080, 4087, 4086, 4092};
constexpr uint32_t kNamePicture = 4074;

// A button with equal off and on ids shows the same picture in both states; the online and mute
// switches carry an empty tooltip.
struct ButtonSpec {
    int32_t property;
    uint32_t off;
    uint32_t on;
    const char* tooltip;
};

// In creation order, which is the order of drawing and of hit tests.
constexpr ButtonSpec kButtons[15] = {
    {SYSPROP_ONLINE, 4057, 4056, ""},
    {SYSPROP_APP_PREFERENCES, 4098, 4098, "Application Preferences"},
    {SYSPROP_OPEN_FILE, 4063, 4063, "Open File"},
    {SYSPROP_SAVE_FILE, 4064, 4064, "Save File"},
    {SYSPROP_ADD_DEVICE, 4065, 4065, "Add Device"},
    {SYSPROP_DELETE_DEVICE, 4066, 4066, "Delete Device"},
    {SYSPROP_ADD_RACK, 4084, 4084, "Add Rack"},
    {SYSPROP_DELETE_RACK, 4085, 4085, "Delete Rack"},
    {SYSPROP_GLOBAL_MUTE, 4070, 4069, ""},
    {SYSPROP_UNDO, 4067, 4067, "Undo"},
    {SYSPROP_REDO, 4068, 4068, "Redo"},
    {SYSPROP_SHOW_SYSTEM_MONITOR, 4079, 4079, "Show System Monitor"},
    {SYSPROP_SHOW_LINK_MANAGER, 4080, 4087, "Show Link Manager"},
    {SYSPROP_SHOW_SNAPSHOT_MANAGER, 4086, 4092, "Show System Snapshot Manager"},
    {SYSPROP_SHOW_REMOTE_FILE_PANEL, 4124, 4124, "Show Remote File Config Panel"},
};

// Every button gets this same colour.
constexpr uint32_t kButtonColour = 0x80000080;

// Slot of a picture id in kPictureIds and so in m_images, e.g. 4063 gives 2; an id that is not
// listed gives the array size, 20, so callers pass listed ids only.
std::size_t PictureIndex(uint32_t id)
{
    return std::size_t(std::find(std::begin(kPictureIds), std::end(kPictureIds), id) - std::begin(kPictureIds));
}

} // namespace

CToolbarView::CToolbarView(CCore* owner) : CBaseControlPanel(owner)
{
    // m_images has one slot per entry of kPictureIds, filled in the same order.
    for (std::size_t i = 0; i < m_images.size(); ++i)
        m_images[i] = DrawSystemPicture(kPictureIds[i]);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const ButtonSpec& spec = kButtons[i];
        // The off picture is also what sizes the button, except for the remote-file button.
        CImageHolder* off = m_images[PictureIndex(spec.off)].get();
        // The remote-file button is as large as the snapshot button's picture.
        const CImageHolder* size =
            spec.property == SYSPROP_SHOW_REMOTE_FILE_PANEL ? m_images[PictureIndex(4086)].get() : off;
        const CParamAddress address = CParamAddress::System(spec.property);
        // Buttons start at 0,0 with their picture's size scaled to the dpi; Layout later moves
        // them without resizing. m_buttons[i] is built from kButtons[i], which GetButton relies
        // on.
        auto button = std::make_unique<CButtonControl>(
            this, 0, 0, ScaleDpi(size->GetWidth()), ScaleDpi(size->GetHeight()), &address, off,
            m_images[PictureIndex(spec.on)].get(), kButtonColour, CButtonControl::STYLE_NO_UNDO);
        button->SetTooltipText(spec.tooltip);
        m_buttons[i] = AddControl(std::move(button));
    }
}

CToolbarView::~CToolbarView()
{
    // The buttons point at the pictures: they go first.
    DeleteAllControls();
}

std::string CToolbarView::GetTitle() const
{
    return "Toolbar View";
}

// Linear search pairing m_buttons[i] with kButtons[i]; each property appears once in kButtons, so
// the first match is the only one.
CButtonControl* CToolbarView::GetButton(int32_t propertyId) const
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (kButtons[i].property == propertyId)
            return m_buttons[i];
    return nullptr;
}

// A null client rectangle leaves every button where it was.
void CToolbarView::Layout(const CIntRect* client)
{
    if (client == nullptr)
        return;
    const int32_t width = client->right - client->left;
    const int32_t middle = (client->bottom - client->top) / 2;
    ApplyMuteButtonPreference();

    // Each button keeps its size, centred on the strip's middle line, and starts a gap after the one before.
    int32_t x = 0;
    // Moves the button to the given left edge and records its right edge in x, so the next after()
    // measures from it.
    auto place = [&](int32_t property, int32_t left) {
        CButtonControl* button = GetButton(property);
        const CIntRect r = button->GetControlRect();
        const int32_t w = r.Width();
        const int32_t h = r.Height();
        button->SetRect(left, middle - h / 2, left + w, middle + h / 2);
        x = left + w;
    };
    // Before any button is placed x is 0, so the first gap counts from the strip's left edge. E.g.
    // if ScaleDpi(20) is 20 and preferences is 32 wide, it spans 20..52 and save starts at 56.
    auto after = [&](int32_t gap) { return x + ScaleDpi(gap); };
    // Each after the gap (96 dpi) from the one before; the first from the strip's left edge.
    constexpr struct {
        int32_t property;
        int32_t gap;
    } kRow[] = {
        {SYSPROP_APP_PREFERENCES, 20},
        {SYSPROP_SAVE_FILE, 4},
        {SYSPROP_OPEN_FILE, 4},
        {SYSPROP_UNDO, 20},
        {SYSPROP_REDO, 4},
        {SYSPROP_ADD_DEVICE, 20},
        {SYSPROP_DELETE_DEVICE, 4},
        {SYSPROP_ADD_RACK, 20},
        {SYSPROP_DELETE_RACK, 4},
        {SYSPROP_SHOW_SYSTEM_MONITOR, 40},
        {SYSPROP_SHOW_LINK_MANAGER, 4},
        {SYSPROP_SHOW_SNAPSHOT_MANAGER, 4},
        {SYSPROP_SHOW_REMOTE_FILE_PANEL, 4},
    };
    // After this loop x is the right edge of the remote-file button, the floor for both switches.
    for (const auto& step : kRow)
        place(step.property, after(step.gap));
    // The switches: online in the middle, mute three of its widths from the right; neither ever covers a
    // button before it, even when the strip is too narrow and they go past its edge.
    const int32_t onlineWidth = GetButton(SYSPROP_ONLINE)->GetControlRect().Width();
    // E.g. a 1000-wide strip and a 60-wide online switch give left 470, unless the remote-file
    // button plus 20 reaches further.
    place(SYSPROP_ONLINE, std::max(width / 2 - onlineWidth / 2, after(20)));
    const int32_t muteWidth = GetButton(SYSPROP_GLOBAL_MUTE)->GetControlRect().Width();
    // Placed after the online switch, so after(20) now counts from the online switch's right edge.
    // E.g. width 1000 and a 40-wide mute switch give left 880.
    place(SYSPROP_GLOBAL_MUTE, std::max(width - 3 * muteWidth, after(20)));

    // The base layout runs once the buttons are in place.
    CBaseControlPanel::Layout(client);
}

// Without an owner the mute switch keeps its current visibility.
void CToolbarView::ApplyMuteButtonPreference()
{
    if (m_owner != nullptr)
        GetButton(SYSPROP_GLOBAL_MUTE)->SetVisible(m_owner->GetPreferences().showGlobalMute);
}

void CToolbarView::OnRefresh()
{
    // The preferences dialog asks for this refresh when it closes: the switch follows its box at once.
    ApplyMuteButtonPreference();
}

// The picture keeps its aspect ratio at the mute button's height: a 100x20 picture beside a
// 30-high button becomes 150 wide. A zero-height picture gives a zero-width rectangle rather than
// a division by zero.
CIntRect CToolbarView::GetNamePictureRect() const
{
    const CIntRect mute = GetButton(SYSPROP_GLOBAL_MUTE)->GetControlRect();
    const CImageHolder& picture = *m_images[PictureIndex(kNamePicture)];
    const int32_t width = picture.GetHeight() > 0 ? picture.GetWidth() * mute.Height() / picture.GetHeight() : 0;
    const int32_t left = mute.right + ScaleDpi(20);
    return CIntRect(left, mute.top, left + width, mute.bottom);
}

void CToolbarView::DrawBackground(const CIntRect* rect)
{
    // Nothing is drawn without graphics or a rectangle.
    CGraphics* graphics = GetGraphics();
    if (graphics == nullptr || rect == nullptr)
        return;
    // Without an owner the strip counts as not muted.
    const bool muted = m_owner != nullptr && m_owner->IsGlobalMute();
    const Gdiplus::SolidBrush fill{Gdiplus::Color(muted ? 0xFF800000 : 0xFF101010)};
    // Only the rectangle asked for is filled, not the whole strip.
    graphics->Check((*graphics)->FillRectangle(&fill, Gdiplus::REAL(rect->left), Gdiplus::REAL(rect->top),
                                               Gdiplus::REAL(rect->Width()), Gdiplus::REAL(rect->Height())));
    // Drawn at half strength even while the mute button is hidden.
    const CIntRect name = GetNamePictureRect();
    CImageHolder& picture = *m_images[PictureIndex(kNamePicture)];
    // The picture is skipped when it has no image or lies outside the rectangle being drawn.
    if (picture.GetImage() == nullptr || !RectIntersects(name, rect))
        return;
    Gdiplus::ColorMatrix half;
    half.m[3][3] = 0.5f;
    Gdiplus::ImageAttributes attributes;
    attributes.SetColorMatrix(&half);
    const Gdiplus::RectF target(Gdiplus::REAL(name.left), Gdiplus::REAL(name.top), Gdiplus::REAL(name.Width()),
                                Gdiplus::REAL(name.Height()));
    // The whole source picture is scaled into the name rectangle.
    graphics->Check((*graphics)->DrawImage(picture.GetImage(), target, 0, 0, Gdiplus::REAL(picture.GetWidth()),
                                           Gdiplus::REAL(picture.GetHeight()), Gdiplus::UnitPixel, &attributes));
}

// A null point counts as empty. Hidden buttons do not count, so the spot of a hidden mute switch
// is empty.
bool CToolbarView::IsEmptyAt(const CIntPoint* point) const
{
    if (point == nullptr)
        return true;
    for (const CButtonControl* button : m_buttons)
        if (button->IsVisible() && button->GetControlRect().PtInRect(*point))
            return false;
    return true;
}
