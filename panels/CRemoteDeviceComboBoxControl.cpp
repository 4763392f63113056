/*
 * Draws the entries of the storage-device picker. Each entry gets an optional filled dot and
 * padlock in two squares at its right end, and its name in the room left of them. HoldsFile and
 * HoldsLockedFile look the entry's device up through the owning panel's core each time they are
 * called; DrawList uses them to choose which marks to draw.
 */
#include "panels/CRemoteDeviceComboBoxControl.h"

#include "comm/CDevice.h"
#include "controls/CBaseControlPanel.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "core/CCore.h"
#include "core/CRemoteFile.h"
#include "platform/Graphics.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"

#include <utility>

namespace {

// Gap between each square and the row's edges and between the two squares; it is also the
// padlock's stroke width.
constexpr int32_t kInset = 2; // at 96 dpi

} // namespace

CRemoteDeviceComboBoxControl::CRemoteDeviceComboBoxControl(CBaseControlPanel* parent, int32_t left, int32_t top,
                                                           int32_t right, int32_t bottom, const CParamAddress* address,
                                                           uint32_t highlightArgb, int32_t style)
    : CComboBoxControl(parent, left, top, right, bottom, address, highlightArgb, style)
{}

CRemoteDeviceComboBoxControl::~CRemoteDeviceComboBoxControl() = default;

// At 96 dpi a row with right edge 200 and height 20 gives a dot spanning x 182 to 198, inset 2
// from top and bottom.
CIntRect CRemoteDeviceComboBoxControl::DotRect(const CIntRect& rect)
{
    const int32_t h = rect.Height(), s = ScaleDpi(kInset);
    return CIntRect(rect.right - h + s, rect.top + s, rect.right - s, rect.bottom - s);
}

// The padlock's square sits one row height further left; for the same row it spans x 162 to 178.
CIntRect CRemoteDeviceComboBoxControl::LockRect(const CIntRect& rect)
{
    const int32_t h = rect.Height(), s = ScaleDpi(kInset);
    return CIntRect(rect.right - 2 * h + s, rect.top + s, rect.right - h - s, rect.bottom - s);
}

bool CRemoteDeviceComboBoxControl::HoldsFile(int32_t item) const
{
    // A missing parent or core, or an index outside the items, counts as no file.
    CCore* core = m_parent != nullptr ? m_parent->GetOwner() : nullptr;
    if (core == nullptr || item < 0 || item >= GetItemCount())
        return false;
    CDevice* device = core->FindDevice(GetItemValue(item));
    const CRemoteFile* file = device != nullptr ? device->GetRemoteFile() : nullptr;
    return file != nullptr && !file->IsEmpty();
}

bool CRemoteDeviceComboBoxControl::HoldsLockedFile(int32_t item) const
{
    if (!HoldsFile(item))
        return false;
    // The chain is only reached after HoldsFile found the core, the device and a non-empty file.
    return m_parent->GetOwner()->FindDevice(GetItemValue(item))->GetRemoteFile()->GetInfo().lockCode != 0;
}

void CRemoteDeviceComboBoxControl::DrawList(CDC*, CGraphics* graphics, int32_t item, const CIntRect& rect,
                                            CColour colour)
{
    const CParamValue& value = GetShown().value;
    // A text value (rather than an index) is drawn as plain text with no marks.
    if (value.GetType() == PVT_STRING) {
        DrawTextInRect(graphics, &rect, "Oxygen", 9, value.GetText(), TEXT_LEFT, &colour);
        return;
    }
    // With no chosen index (-1) or an entry index out of range nothing is drawn.
    if (value.GetType() != PVT_INDEX || value.GetInt() == -1 || item < 0 || item >= GetItemCount())
        return;
    Gdiplus::Graphics* g = graphics->Get();
    const int32_t h = rect.Height();
    // The brush takes the entry's text colour, so the marks match the name.
    if (HoldsFile(item)) {
        const Gdiplus::SolidBrush brush(Gdiplus::Color(colour.GetARGB()));
        graphics->Check(g->FillEllipse(&brush, ToRectF(DotRect(rect))));
        if (HoldsLockedFile(item)) {
            const CIntRect lock = LockRect(rect);
            // The lock body fills the lower half of the padlock square. Using 2 * half keeps the
            // body's height even when the square's height is odd.
            const int32_t half = lock.Height() / 2;
            graphics->Check(g->FillRectangle(
                &brush, ToRectF(CIntRect(lock.left, lock.top + half, lock.right, lock.top + 2 * half))));
            Gdiplus::Pen pen(Gdiplus::Color(colour.GetARGB()), Gdiplus::REAL(ScaleDpi(kInset)));
            pen.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound);
            // The shackle is the upper half of an ellipse fitted to the square, swept from the
            // left end over the top.
            graphics->Check(g->DrawArc(&pen, ToRectF(lock), -180.0f, 180.0f));
        }
    }
    // The name stops two row heights short of the right edge whether or not marks are drawn, so
    // names line up. Normalize covers an entry narrower than that room.
    CIntRect text(rect.left, rect.top, rect.right - 2 * h, rect.bottom);
    text.Normalize();
    DrawTextInRect(graphics, &text, "Oxygen", 9, GetItemText(item), TEXT_LEFT, &colour);
}
