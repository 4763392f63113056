/*
 * Implements a test device that routes each parameter value by its address either to one of the
 * filter, dynamic-EQ or graphic-EQ blocks it holds or into a map, and a fixture that installs that
 * device in a core whose main window records invalidations. Tests send mouse events to the panel,
 * collect the rectangles each event marks dirty and repaint only those. The drag-step check then
 * compares that partial repaint with a full redraw.
 */
#include "tests/controls/EQFixture.h"

#include "foundation/types/CMACAddress.h"
#include "platform/CDC.h"

#include <algorithm>
#include <memory>

namespace {

MapDevice::Key KeyOf(const CParamAddress& a)
{
    // Every address field is part of the key, so addresses that differ in any field are stored
    // apart.
    return {a.GetDeviceKey(), a.GetChannel(), a.GetObjectType(), a.GetParamId(), a.GetSubIndex(), a.GetExtra()};
}

} // namespace

BlockDevice::BlockDevice(CCore* owner, int32_t key, int32_t model) : CDevice(owner, model, key, "EQ", CMACAddress()) {}

CProcObj* BlockDevice::BlockAt(const CParamAddress& a)
{
    // Blocks exist only on channel 0, and a negative sub-index is rejected before the cast to
    // size_t.
    if (a.GetChannel() != 0 || a.GetSubIndex() < 0)
        return nullptr;
    const auto sub = std::size_t(a.GetSubIndex());
    // For example, type 3 with sub-index 2 gives filters[2], while sub-index 8 falls through to
    // nullptr and the value goes to the map.
    if (a.GetObjectType() == 3 && sub < filters.size())
        return &filters[sub];
    if (a.GetObjectType() == 6 && sub < dynamicBands.size())
        return &dynamicBands[sub];
    // The graphic EQ ignores the sub-index.
    if (a.GetObjectType() == 11)
        return &graphic;
    return nullptr;
}

SetResult BlockDevice::SetValue(const CParamValue& value, bool sendToDevice, bool)
{
    // Every value is recorded, including those that reach a block.
    setCalls.push_back(value);
    if (CProcObj* block = BlockAt(value.GetAddress())) {
        if (auto frame = block->SetValue(value, sendToDevice, nullptr))
            frames.push_back(*frame);
        return SetResult::Taken;
    }
    // A value with no block overwrites any earlier value with the same key.
    others[KeyOf(value.GetAddress())] = value;
    return SetResult::Taken;
}

CParamValue BlockDevice::GetValue(const CParamAddress& address)
{
    if (CProcObj* block = BlockAt(address))
        return block->GetValue(address);
    const auto it = others.find(KeyOf(address));
    // An address that was never set reads as integer 0.
    return it == others.end() ? CParamValue(address, 0, PVT_INTEGER) : it->second;
}

bool BlockDevice::IsParamEditable(const CParamAddress&)
{
    return editable;
}

bool BlockDevice::IsParamLocked(const CParamAddress& address)
{
    CProcObj* block = BlockAt(address);
    // An address without a block is never locked.
    return block && block->IsParamLocked(address);
}

EQFixture::EQFixture()
{
    core.SetMainWindow(&window);
    auto owned = std::make_unique<BlockDevice>(&core, kKey);
    // The fixture keeps a raw pointer to the device after ownership moves into the core.
    device = owned.get();
    CCoreTestAccess::AddDevice(core, std::move(owned));
}

EQFixture::~EQFixture()
{
    // Posted work is processed before the core's main window is detached.
    window.Drain();
    core.SetMainWindow(nullptr);
}

void EQFixture::Show(int width, int height)
{
    panel.Resize(width, height, CDC::GetScreenDC());
}

std::vector<CIntRect> EQFixture::Mouse(int32_t type, int x, int y, int32_t wheel)
{
    std::vector<CIntRect> dirty;
    const CIntPoint point(x, y);
    panel.OnMouse(type, &point, 0, &dirty, wheel);
    return dirty;
}

void EQFixture::RepaintDirty(const std::vector<CIntRect>& dirty)
{
    for (const CIntRect& rect : dirty)
        panel.Redraw(&rect, false, true);
}

std::vector<CIntRect> EQFixture::ExpectDragStepRepaintsOnce(const CEQGraphControl& graph, CIntPoint to, int width,
                                                            int height, const char* what)
{
    window.Drain();
    // Earlier posts are cleared, so only this step's invalidations are checked.
    window.invalidated.clear();
    const int64_t computes = graph.GetBandComputeCount();
    const std::vector<CIntRect> dirty = Mouse(MOUSE_MOVE, to.x, to.y);
    window.Drain();
    EXPECT_TRUE(window.invalidated.empty()) << what << ": the band's changes posted repaints of their own";
    EXPECT_FALSE(dirty.empty()) << what;
    const CIntRect plot = graph.GetPlotOnPanel();
    for (std::size_t i = 0; i < dirty.size(); ++i) {
        CIntRect inPlot;
        inPlot.IntersectRect(dirty[i], plot);
        // A rectangle lies inside the plot when its intersection with the plot leaves it
        // unchanged.
        EXPECT_EQ(inPlot, dirty[i]) << what;
        for (std::size_t j = 0; j < i; ++j) {
            CIntRect shared;
            EXPECT_FALSE(shared.IntersectRect(dirty[i], dirty[j]) && !shared.IsEmpty())
                << what << ": a pixel repainted twice";
        }
    }
    RepaintDirty(dirty);
    EXPECT_EQ(graph.GetBandComputeCount(), computes + 1) << what;
    const std::vector<uint32_t> stepped = panel.GetMemoryDC()->GetPixelsARGB(width, height);
    // If the repainted pixels equal a full redraw, the dirty rectangles covered every change.
    panel.RedrawVisible();
    EXPECT_TRUE(stepped == panel.GetMemoryDC()->GetPixelsARGB(width, height))
        << what << ": the step's picture is not the one drawn afresh";
    return dirty;
}

int64_t EQFixture::PixelsOf(const std::vector<CIntRect>& rects)
{
    int64_t pixels = 0;
    for (const CIntRect& r : rects)
        pixels += int64_t(r.Width()) * r.Height();
    return pixels;
}

int64_t EQFixture::FullWidthPixelsOf(const std::vector<CIntRect>& rects, const CIntRect& plot)
{
    if (rects.empty())
        return 0;
    int32_t top = rects[0].top, bottom = rects[0].bottom;
    for (const CIntRect& r : rects) {
        top = std::min(top, r.top);
        bottom = std::max(bottom, r.bottom);
    }
    // For example, rows 10–20 and 30–40 with a plot 100 wide give 100 × 30 = 3000, so the gap
    // between them is counted.
    return int64_t(plot.Width()) * (bottom - top);
}
