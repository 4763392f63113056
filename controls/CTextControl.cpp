#include "controls/CTextControl.h"

#include "controls/CBaseControlPanel.h"
#include "controls/CDrawKey.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "controls/MuteParam.h"
#include "foundation/ObjectType.h"
#include "core/CAppPreferences.h"
#include "core/CImageHolder.h"
#include "core/ParamRouting.h"
#include "platform/CWnd.h"
#include "platform/Graphics.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>

namespace {

CParamAddress WithParamId(const CParamAddress& a, int32_t paramId)
{
    return CParamAddress(a.GetDeviceKey(), a.GetChannel(), a.GetObjectType(), paramId, a.GetSubIndex(), a.GetExtra());
}

// Filter type of an EQ band whose Q is shown in degrees.
constexpr int32_t kPhaseFilterType = 6;
constexpr int32_t kFilterTypeParamId = 4;

} // namespace

bool IsQShownAsBandwidth()
{
    const CAppPreferences* preferences = ParamRouting::GetPreferences();
    return preferences && preferences->qAsBandwidth;
}

CTextControl::CTextControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t minimum, int32_t maximum,
                           int32_t /*unused*/, int32_t style, int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CBaseControl(parent, left, top, right, bottom, address, style),
      m_textColour(255, 255, 255, 255),
      m_frameColour(parent ? parent->GetHighlightColour() : 0xFFFFFFFFu),
      m_fillColour(255, 0, 0, 0),
      m_maximum(maximum),
      m_minimum(minimum)
{}

CTextControl::~CTextControl()
{
    // An edit still open when the field goes is dropped, not read: its owner is half gone.
    m_editor.Abandon();
}

void CTextControl::SetTextColour(const CColour& colour)
{
    m_textColour = colour;
    Refresh();
}

void CTextControl::SetFontSize(float points)
{
    m_fontSize = static_cast<int32_t>(points * 100.0f);
}

CParamValue CTextControl::CurrentValue()
{
    return ParamRouting::GetParamValue(m_address);
}

bool CTextControl::HasMuteParam() const
{
    return IsMuteObjectType(m_address.GetObjectType()) && m_address.GetChannel() != CParamAddress::kDeviceLevel &&
           m_address.GetDeviceKey() != CParamAddress::kSystemKey;
}

bool CTextControl::IsMuted()
{
    return HasMuteParam() && ParamRouting::GetParamValue(WithParamId(m_address, kMuteParamId)).GetInt() == 1;
}

bool CTextControl::IsPhaseBand()
{
    return ParamRouting::GetParamValue(WithParamId(m_address, kFilterTypeParamId)).GetInt() == kPhaseFilterType;
}

int32_t CTextControl::GetValueType()
{
    return CurrentValue().GetType();
}

bool CTextControl::CanDrag() const
{
    const CAppPreferences* preferences = ParamRouting::GetPreferences();
    return (m_style & STYLE_DRAG) && preferences && preferences->textBoxesAsFaders;
}

CValueText CTextControl::TextForm(const CParamValue& value)
{
    CValueText form;
    form.style = m_style;
    form.minimum = m_minimum;
    form.maximum = m_maximum;
    form.displayOffset = m_displayOffset;
    form.muted = value.GetType() == PVT_HUNDREDTHS && m_address.GetObjectType() != ObjectType::kGain && IsMuted();
    form.phaseBand = value.GetType() == PVT_Q && IsPhaseBand();
    form.qAsBandwidth = IsQShownAsBandwidth();
    const CAppPreferences* preferences = ParamRouting::GetPreferences();
    form.delayUnit = preferences ? preferences->delayUnit : DELAY_UNIT_MS;
    return form;
}

std::string CTextControl::FormatValueText()
{
    const CParamValue value = CurrentValue();
    return TextForm(value).Format(value);
}

void CTextControl::ParseValueText(const std::string& text)
{
    // The step is recorded before the text is read, so unreadable text still leaves one.
    const CParamValue current = CurrentValue();
    ParamRouting::RecordUndoStep(m_address);
    std::optional<CParamValue> typed = TextForm(current).Parse(current, text);
    if (!typed)
        return;
    std::vector<CIntRect> dirty;
    ChangeValue(*typed, &dirty, false);
    PostRepaint(dirty);
}

void CTextControl::PostRepaint(const std::vector<CIntRect>& rects) const
{
    ParamRouting::PostPanelRepaint(m_parent, rects);
}

void CTextControl::StepValue(bool up, bool fine)
{
    const CParamValue current = CurrentValue();
    std::optional<CParamValue> next = TextForm(current).Step(current, up, fine);
    if (!next)
        return;
    // No undo step; a disabled field takes none. The repaint of every view showing the value comes from the
    // model's change notification.
    std::vector<CIntRect> dirty;
    ChangeValue(*next, &dirty, false);
}

CIntRect CTextControl::OnKey(UINT key, UINT /*flags*/)
{
    if (key == VK_UP || key == VK_DOWN)
        StepValue(key == VK_UP, GetKeyState(VK_SHIFT) < 0);
    return CIntRect();
}

void CTextControl::OnMouse(int32_t type, const CIntPoint* point, UINT /*flags*/, std::vector<CIntRect>* dirty,
                           int32_t wheel)
{
    switch (type) {
    case MOUSE_LBUTTONDOWN: {
        if (IsMuted() || !IsParamAvailable())
            return;
        // The press captures the mouse until the release even where dragging changes nothing.
        BeginDrag();
        m_pressPoint = *point;
        dirty->push_back(m_rect);
        if (CanDrag()) {
            // The whole range spans about 100 unscaled pixels around the press point.
            const CParamValue current = CurrentValue();
            const float p = TextForm(current).DragPosition(current);
            m_dragTop = point->y - static_cast<int32_t>((1.0f - p) * 100.0f);
            m_dragBottom = point->y - static_cast<int32_t>(p * -100.0f);
        }
        break;
    }
    case MOUSE_MOVE: {
        if (!IsDragging() || IsMuted() || !CanDrag() || *point == m_pressPoint)
            return;
        float p = 0.0f;
        if (m_dragBottom != m_dragTop)
            p = static_cast<float>(m_dragBottom - point->y) / static_cast<float>(m_dragBottom - m_dragTop);
        p = std::clamp(p, 0.0f, 1.0f);
        const CParamValue current = CurrentValue();
        if (std::optional<CParamValue> dragged = TextForm(current).DragValue(current, p))
            DragValue(*dragged, dirty);
        break;
    }
    case MOUSE_LBUTTONUP:
        // The capture is given back even when the field became muted or unavailable during the drag; otherwise
        // the panel would send it every mouse event until some later release.
        if (!IsDragging())
            return;
        EndDrag();
        dirty->push_back(m_rect);
        break;
    case MOUSE_LBUTTONDBLCLK:
        if (m_rect.PtInRect(*point) && IsVisible() && IsParamAvailable() && !(m_style & STYLE_READ_ONLY))
            OnEnterKey();
        break;
    case MOUSE_WHEEL:
        // A host that divides small deltas by 120 passes 0 for part of a notch: no step, rather than a step down.
        if (wheel != 0 && m_parent->GetFocusedControl() == this)
            StepValue(wheel > 0, false);
        break;
    default:
        break;
    }
}

CIntRect CTextControl::OnParameterChanged(const CParamAddress* /*address*/)
{
    Refresh();
    if (!IsVisible() || GetShown().value.GetType() == PVT_NONE)
        return CIntRect();
    return GetRedrawRect();
}

bool CTextControl::Refresh()
{
    bool changed = CBaseControl::Refresh();
    const CParamValue& value = GetShown().value;
    std::string text = TextForm(value).Format(value);
    if (m_masked) {
        // One mark per character: UTF-8 continuation bytes add none.
        std::size_t characters = 0;
        for (const char byte : text)
            characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
        text.assign(characters, '*');
    }
    const CColour colour = TextColourFor(value, GetShown().available);
    if (text != m_shownText || !(colour == m_shownColour)) {
        m_shownText = std::move(text);
        m_shownColour = colour;
        changed = true;
    }
    return changed;
}

std::string CTextControl::GetClassName() const
{
    return "CTextControl";
}

bool CTextControl::Matches(const CParamAddress* address) const
{
    if (!address)
        return false;
    if (HasMuteParam()) {
        const CParamAddress& a = *address;
        const bool sameObject = a.GetDeviceKey() == m_address.GetDeviceKey() &&
                                a.GetChannel() == m_address.GetChannel() &&
                                a.GetObjectType() == m_address.GetObjectType();
        // A gain of the object shows "Mute" while the object is muted, so it repaints for every parameter of
        // its object. Every other field of the object turns red with the mute, so it hears of the mute too.
        if (m_address.GetParamId() == 0 || m_address.GetParamId() == kMuteParamId)
            return sameObject;
        if (*address == WithParamId(m_address, kMuteParamId))
            return true;
    }
    // A Q shows degrees while its band is a phase filter: the filter type changes its text.
    if (GetShown().value.GetType() == PVT_Q && *address == WithParamId(m_address, kFilterTypeParamId))
        return true;
    return CBaseControl::Matches(address);
}

void CTextControl::OnEnterKey()
{
    if (!IsParamAvailable() || (m_style & STYLE_READ_ONLY) || m_editor.IsOpen())
        return;
    m_editor.Open(this);
}

int32_t CTextControl::TextFlags() const
{
    int32_t flags = AlignmentTextFlags(m_style & STYLE_ALIGN_LEFT, m_style & STYLE_ALIGN_RIGHT,
                                       m_style & STYLE_ALIGN_TOP, m_style & STYLE_ALIGN_BOTTOM);
    if (m_style & STYLE_WRAP)
        flags |= TEXT_WRAP;
    return flags;
}

CColour CTextControl::TextColourFor(const CParamValue& value, bool available)
{
    if (IsMuted())
        return CColour(255, 255, 0, 0);
    // A gain below its range (switched off) shows in yellow.
    if (HasMuteParam() && value.GetHundredths() < m_minimum)
        return CColour(255, 255, 255, 0);
    if (!available)
        return DimmedOpaque(m_textColour);
    return m_textColour;
}

bool CTextControl::AddDrawKey(CDrawKey* key) const
{
    // A subclass may draw more than this key knows of; it answers for itself.
    if (typeid(*this) != typeid(CTextControl))
        return false;
    const CShownParam& shown = GetShown();
    key->AddRect(m_rect)
        .AddInt(m_style)
        .AddPointer(m_image)
        .AddPointer(m_image ? m_image->GetImage() : nullptr)
        .AddColour(m_fillColour)
        .AddColour(m_frameColour)
        .AddColour(m_shownColour)
        .AddText(m_fontFace)
        .AddInt(m_fontSize)
        .AddText(m_shownText)
        .AddBool(shown.hidden)
        .AddBool(shown.locked);
    return true;
}

void CTextControl::Draw(CDC* /*dc*/, CGraphics* graphics, const CIntRect* /*region*/)
{
    if (!IsVisible())
        return;
    Gdiplus::Graphics* g = graphics->Get();
    const Gdiplus::RectF box(Gdiplus::REAL(m_rect.left), Gdiplus::REAL(m_rect.top), Gdiplus::REAL(m_rect.Width()),
                             Gdiplus::REAL(m_rect.Height()));
    if (m_image && m_image->GetImage()) {
        graphics->Check(g->DrawImage(m_image->GetImage(), box));
    } else {
        if (m_style & STYLE_FILL)
            FillRoundRect(graphics, &m_rect, 4, &m_fillColour);
        if (m_style & STYLE_FRAME)
            DrawRoundRect(graphics, &m_rect, ScaleDpi(1), ScaleDpi(1), &m_frameColour);
    }
    if (m_parent && m_parent->GetFocusedControl() == this) {
        DrawRoundRect(graphics, &m_rect, ScaleDpi(4), ScaleDpi(1), &m_frameColour);
        const CIntRect inner(m_rect.left + 1, m_rect.top + 1, m_rect.right - 1, m_rect.bottom - 1);
        DrawRoundRect(graphics, &inner, ScaleDpi(3), ScaleDpi(1), &m_frameColour);
    }
    if (!GetShown().hidden) {
        const Gdiplus::GraphicsState state = g->Save();
        graphics->Check(g->SetClip(box, Gdiplus::CombineModeIntersect));
        DrawTextInRect(graphics, &m_rect, m_fontFace, static_cast<unsigned>(m_fontSize / 100), m_shownText, TextFlags(),
                       &m_shownColour);
        graphics->Check(g->Restore(state));
    }
    if (GetShown().locked)
        m_lockImage.DrawCentred(graphics, m_rect);
}
