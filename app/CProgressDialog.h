#pragma once
// The progress of a long device operation (template 332): the device's receive handler posts percentages
// (WM_OPERATION_PROGRESS with a COperationProgressPayload); 100 or more closes the dialog with OK. The bar never moves back, so an operation
// whose pieces are reported out of step still shows one rising bar, and it closes once. It has no button, so an
// operation that can be cut short (a device that goes offline) gives it a stop condition, which closes it with
// IDCANCEL. UI thread only.

#include "platform/CDialog.h"

#include <cstdint>
#include <functional>
#include <string>

class CProgressDialog : public CDialog {
public:
    static constexpr std::uint32_t IDD = 332;
    static constexpr int IDC_PROGRESS = 1160;

    explicit CProgressDialog(std::string caption, CWnd* parent = nullptr);

    // The percentage of `done` pieces of `total`: 100 only when every piece is done, never above it, and exact
    // for any count of pieces (no per-hundred wrap). 0 for a total of 0 or less.
    static int PercentOf(std::int64_t done, std::int64_t total);

    void OnSetProgress(int percent);

    // Looked at every kStopCheckMs while the dialog is up: true ends it with IDCANCEL (the operation will report
    // nothing more). Set before DoModal or Create.
    void CloseWhen(std::function<bool()> stopped) { m_stopped = std::move(stopped); }
    static constexpr unsigned kStopCheckMs = 250;

protected:
    // CDialog
    bool OnInitDialog() override;
    // CWindow
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT id) override;

private:
    std::string m_caption;
    int m_position = 0;
    std::function<bool()> m_stopped;
};
