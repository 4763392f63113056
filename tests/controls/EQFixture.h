#pragma once
// A model with one device whose filter, dynamic-EQ and graphic-EQ blocks are real processing blocks, for the EQ
// graphs' tests: the graphs read the blocks directly, and a value set through the model reaches the block, which
// builds the frame it would send.

#include "comm/CDevice.h"
#include "comm/dsp/CDEQObj.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CGEQObj.h"
#include "controls/CEQGraphControl.h"
#include "core/CCore.h"
#include "foundation/CParamValue.h"
#include "tests/controls/ModelFixture.h"
#include "tests/controls/TestPanel.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <vector>

class BlockDevice : public CDevice {
public:
    BlockDevice(CCore* owner, int32_t key, int32_t model = 219);

    // Channel 0: filter bands at object type 3, dynamic-EQ bands at 6, their live gains at 9, the graphic EQ at 11.
    std::array<CFilterObj, 8> filters;
    std::array<CDEQObj, 4> dynamicBands;
    CGEQObj graphic;
    std::map<MapDevice::Key, CParamValue> others;
    // The frames the blocks built for the values that reached them, and every value in order.
    std::vector<CDeviceMessage> frames;
    std::vector<CParamValue> setCalls;
    bool editable = true;

    // CDevice
    SetResult SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged) override;
    CParamValue GetValue(const CParamAddress& address) override;
    bool IsParamEditable(const CParamAddress& address) override;
    bool IsParamLocked(const CParamAddress& address) override;

private:
    CProcObj* BlockAt(const CParamAddress& address);
};

// Where a frequency and a gain lie in a graph's plot, from the axes' definitions: log10 of the frequency from
// 10 Hz to 20 kHz across the plot's width, dB linear around the 0 dB line.
struct PlotAxis {
    double left;
    double width;
    double zeroY;
    double pxPerDb;

    double X(double hertz) const { return left + (std::log10(hertz) - 1.0) / (std::log10(20000.0) - 1.0) * width; }
    double Y(double db) const { return zeroY - db * pxPerDb; }
};

class EQFixture : public ::testing::Test {
protected:
    static constexpr int32_t kKey = 9;

    EQFixture();
    ~EQFixture() override;

    // Lays the panel out and paints it whole, as a host does when it shows the panel.
    void Show(int width, int height);
    // One mouse event through the panel's routing; returns the rectangles it asked to repaint.
    std::vector<CIntRect> Mouse(int32_t type, int x, int y, int32_t wheel = 0);
    void RepaintDirty(const std::vector<CIntRect>& dirty);
    // One step of a drag of the graph's held handle to the point, with the panel open in the model (its posted
    // rectangles then reach the main window): expects the step to ask for its repaint itself, in rectangles apart
    // from each other within the plot, and to post none; the band to be computed once; and the picture the repaint
    // of those rectangles alone leaves (width x height) to be the one drawn afresh. Returns the rectangles.
    std::vector<CIntRect> ExpectDragStepRepaintsOnce(const CEQGraphControl& graph, CIntPoint to, int width, int height,
                                                     const char* what);
    // The pixels of the rectangles, and of the one rectangle the plot's whole width over all their rows makes.
    static int64_t PixelsOf(const std::vector<CIntRect>& rects);
    static int64_t FullWidthPixelsOf(const std::vector<CIntRect>& rects, const CIntRect& plot);

    static CParamAddress Band(int32_t band, int32_t paramId) { return CParamAddress(kKey, 0, 3, paramId, band, 0); }

    RecordingMainWindow window;
    CCore core;
    BlockDevice* device = nullptr;
    TestPanel panel{&core};
};
