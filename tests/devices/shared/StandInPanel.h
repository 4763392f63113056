/*
 * Each call the device makes is answered from public fields the test sets, and each request it
 * makes is written back to them, so a test can set the page and channel before acting and check
 * the recorded calls afterwards.
 */
#pragma once
// Stands in for a family's drawn control panel in the model tests: the test sets the page and channel the device
// reads and sees what the device asked of it.

#include "core/IDevicePanel.h"

#include <vector>

class CStandInPanel : public IDevicePanel {
public:
    bool shown = true;
    int page = 0;
    int selected = 0;
    int view = 0;
    // These lists keep every request in order, repeats included, while page and selected hold only
    // the last one.
    std::vector<int> pagesShown;
    std::vector<int> channelsSelected;
    std::vector<int> renamesBegun;
    int sampleRate = 0;
    int curvesInvalidated = 0;
    bool moduleLibraryShown = false;

    // No drawn panel exists here, so this always answers null.
    CBaseControlPanel* GetControlPanel() override { return nullptr; }
    bool IsShown() const override { return shown; }
    int GetCurrentPage() const override { return page; }
    int GetSelectedChannel() const override { return selected; }
    void ShowPage(int p) override
    {
        page = p;
        pagesShown.push_back(p);
    }
    std::vector<CIntRect> RefreshPage() override { return {}; }
    void SelectChannel(int channel) override
    {
        selected = channel;
        channelsSelected.push_back(channel);
    }
    int GetMainView() const override { return view; }
    void SetMainView(int v) override { view = v; }
    bool IsModuleLibraryShown() const override { return moduleLibraryShown; }
    // This parameter hides the member of the same name, so only moduleLibraryShown changes.
    void SetModuleLibraryShown(bool shown) override { moduleLibraryShown = shown; }
    void ApplySampleRate(int rate) override { sampleRate = rate; }
    // Only EQ invalidations are counted; the DEQ and GEQ ones below leave no trace.
    void InvalidateEQCurves() override { ++curvesInvalidated; }
    void InvalidateDEQCurves() override {}
    void InvalidateGEQCurves() override {}
    void RefreshCompressorGraphs() override {}
    void ShowGlobalEQ(bool) override {}
    // Every rename begins, and its row is recorded.
    bool BeginPresetRename(int row) override
    {
        renamesBegun.push_back(row);
        return true;
    }
};
