#include "core/CRack.h"

#include "comm/CDevice.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "core/CCore.h"
#include "core/archive/CXPArchive.h"
#include "core/types/CColour.h"
#include "core/types/CUTF8String.h"
#include "platform/Graphics.h"
#include "platform/LinearGradientBrush.h"
#include "platform/Pen.h"

#include <algorithm>

namespace {

constexpr int kHeaderHeight = 20;
constexpr int32_t kRackVersion = 1;

bool IsAllZero(const CIntRect& r)
{
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

Gdiplus::Color ArgbColour(uint32_t argb)
{
    return Gdiplus::Color(Gdiplus::ARGB(argb));
}

} // namespace

CRack::CRack(CCore* owner)
    : m_owner(owner)
{
}

void CRack::AddDevice(CDevice* device)
{
    m_devices.push_back(device);
}

void CRack::InsertDevice(std::size_t index, CDevice* device)
{
    index = std::min(index, m_devices.size());
    m_devices.insert(m_devices.begin() + static_cast<std::ptrdiff_t>(index), device);
}

bool CRack::RemoveDevice(const CDevice* device)
{
    auto it = std::find(m_devices.begin(), m_devices.end(), device);
    if (it == m_devices.end())
        return false;
    m_devices.erase(it);
    return true;
}

std::int32_t CRack::IndexOfDevice(const CDevice* device) const
{
    auto it = std::find(m_devices.begin(), m_devices.end(), device);
    return it == m_devices.end() ? -1 : static_cast<std::int32_t>(it - m_devices.begin());
}

void CRack::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(kRackVersion);
            CUTF8String(m_name).Serialize(ar);
            ar.WriteByte(char(m_collapsed));
            ar.WriteByte(char(m_reserved));
            ar.WriteInt(int32_t(m_devices.size()));
            for (const CDevice* device : m_devices)
                ar.WriteInt(device->GetKey());
            return;
        }
        if (!ar.IsLoading())
            return;
        int32_t version = 0;
        ar.ReadInt(&version);
        if (version != kRackVersion)
            return;
        CUTF8String name(m_name);
        name.Serialize(ar);
        m_name = name.GetStdString();
        char byte = char(m_collapsed);
        ar.ReadByte(&byte);
        m_collapsed = uint8_t(byte);
        byte = char(m_reserved);
        ar.ReadByte(&byte);
        m_reserved = uint8_t(byte);
        int32_t count = 0;
        ar.ReadInt(&count);
        ar.CheckCount(count, 4);
        for (int32_t i = 0; i < count; ++i) {
            int32_t key = 0;
            ar.ReadInt(&key);
            if (CDevice* device = m_owner ? m_owner->FindDevice(key) : nullptr)
                m_devices.push_back(device);
        }
    } catch (...) {
        ar.LogFailedRecord("Rack");
        // A damaged record ends here; the system file goes on with its next field.
    }
}

int CRack::GetHeaderHeight()
{
    return ScaleDpi(kHeaderHeight);
}

int CRack::MeasureRow(CDevice* device)
{
    const CIntRect none;
    return device->DrawTile(nullptr, nullptr, &none);
}

int CRack::DrawSidebar(CDC* dc, CGraphics* graphics, const CIntRect& area)
{
    const int h = GetHeaderHeight();
    const bool drawing = graphics && !IsAllZero(area);
    if (drawing) {
        // Row drawing may clip; the caller's clip comes back afterwards.
        const Gdiplus::GraphicsState state = (*graphics)->Save();
        DrawSidebarHeader(*graphics, CIntRect(area.left, area.top, area.right, area.top + h));
        (*graphics)->Restore(state);
    }
    if (m_collapsed)
        return h;
    int y = area.top + h;
    int total = h;
    for (CDevice* device : m_devices) {
        const int r = MeasureRow(device);
        if (drawing) {
            const Gdiplus::GraphicsState state = (*graphics)->Save();
            const CIntRect row(area.left, y, area.right, y + r);
            device->DrawTile(dc, graphics->Get(), &row);
            (*graphics)->Restore(state);
        }
        y += r;
        total += r;
    }
    return total;
}

void CRack::DrawSidebarHeader(CGraphics& wrapper, const CIntRect& header) const
{
    Gdiplus::Graphics& graphics = *wrapper.Get();
    const Gdiplus::SmoothingMode smoothing = graphics.GetSmoothingMode();
    const Gdiplus::TextRenderingHint hint = graphics.GetTextRenderingHint();
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);

    const auto l = header.left;
    const auto t = header.top;
    const auto r = header.right;
    const auto b = header.bottom;
    const Gdiplus::REAL onePixel = Gdiplus::REAL(GetScreenDpi() / 96);
    const Gdiplus::RectF strip(Gdiplus::REAL(l), Gdiplus::REAL(t + 1), Gdiplus::REAL(r - l - 1), Gdiplus::REAL(b - t - 2));
    const Gdiplus::LinearGradientBrush gradient(strip, ArgbColour(0xFF323232), ArgbColour(0xFF646464),
                                                Gdiplus::LinearGradientModeVertical);
    graphics.FillRectangle(&gradient, strip);
    const Gdiplus::Pen outline(ArgbColour(0xFF000000), onePixel);
    graphics.DrawRectangle(&outline, strip);

    const CColour nameColour(0xFFDDDDDD);
    const CIntRect nameRect(l, t + 1, r - 1, b - 2);
    DrawTextInRect(&wrapper, &nameRect, "Oxygen", 9, m_name, TEXT_LEFT, &nameColour);

    CIntRect button;
    GetExpandButtonRect(button, header);
    const auto bl = Gdiplus::REAL(button.left);
    const auto bt = Gdiplus::REAL(button.top);
    const auto br = Gdiplus::REAL(button.right);
    const auto bb = Gdiplus::REAL(button.bottom);
    const auto mid = Gdiplus::REAL(button.left + (button.right - button.left) / 2);
    const Gdiplus::Pen arrow(ArgbColour(0xFFC8C8C8), onePixel);
    if (m_collapsed) {
        // Pointing down: the rows can be opened.
        graphics.DrawLine(&arrow, bl, bt, br, bt);
        graphics.DrawLine(&arrow, br, bt, mid, bb);
        graphics.DrawLine(&arrow, mid, bb, bl, bt);
    } else {
        graphics.DrawLine(&arrow, bl, bb, br, bb);
        graphics.DrawLine(&arrow, br, bb, mid, bt);
        graphics.DrawLine(&arrow, mid, bt, bl, bb);
    }

    graphics.SetSmoothingMode(smoothing);
    graphics.SetTextRenderingHint(hint);
}

void CRack::DrawMonitorHeader(CGraphics& graphics, const CIntRect& rect) const
{
    const int d = ScaleDpi(2);
    const CIntRect strip(rect.left + d, rect.top, rect.right - d, rect.bottom - 2 * d);
    const CColour grey(100, 200, 200, 200);
    FillRoundRect(&graphics, &strip, ScaleDpi(5), &grey);
    const CIntRect text(rect.left + 2 * d, rect.top, rect.right - 2 * d, rect.bottom - 2 * d);
    const CColour white(0xFFFFFFFF);
    DrawTextInRect(&graphics, &text, "Oxygen", 10, m_name, TEXT_LEFT, &white);
}

CRack* CRack::HitTestHeader(int x, int y, const CIntRect& rackRect)
{
    const bool inside = rackRect.left <= x && x <= rackRect.right && rackRect.top <= y &&
                        y <= rackRect.top + GetHeaderHeight();
    return inside ? this : nullptr;
}

CDevice* CRack::FindDeviceAt(int x, int y, CIntRect& runningRect)
{
    runningRect.top += GetHeaderHeight();
    if (m_collapsed)
        return nullptr;
    for (CDevice* device : m_devices) {
        const int rowTop = runningRect.top;
        const int rowBottom = rowTop + MeasureRow(device);
        const bool inX = std::min(runningRect.left, runningRect.right) <= x &&
                         x <= std::max(runningRect.left, runningRect.right);
        const bool inY = std::min(rowTop, rowBottom) <= y && y <= std::max(rowTop, rowBottom);
        if (inX && inY)
            return device;
        runningRect.top = rowBottom;
    }
    return nullptr;
}

void CRack::GetDeviceRect(CIntRect& result, const CDevice* device, CIntRect& runningRect)
{
    result = CIntRect();
    runningRect.top += GetHeaderHeight();
    if (m_collapsed)
        return;
    for (CDevice* row : m_devices) {
        const int r = MeasureRow(row);
        if (row == device) {
            result = CIntRect(runningRect.left, runningRect.top, runningRect.right, runningRect.top + r);
            return;
        }
        runningRect.top += r;
    }
}

void CRack::GetExpandButtonRect(CIntRect& result, const CIntRect& headerRect)
{
    result.Set(headerRect.right - ScaleDpi(24), headerRect.top + ScaleDpi(5), headerRect.right - ScaleDpi(12),
               headerRect.bottom - ScaleDpi(5));
}

void CRack::GetNameRect(CIntRect& result, const CIntRect& headerRect)
{
    result.Set(headerRect.left + ScaleDpi(6), headerRect.top + ScaleDpi(2), headerRect.right - ScaleDpi(48),
               headerRect.bottom - ScaleDpi(2));
}
