/*
 * Drives the bar from posted reports and, when a stop condition is given, from a timer that polls
 * it. Whichever ends the dialog first wins. Later reports or ticks are ignored through IsEnded.
 */
#include "app/CProgressDialog.h"

#include "foundation/Messages.h"

#include <algorithm>

namespace {
constexpr UINT kStopTimer = 1;
}

CProgressDialog::CProgressDialog(std::string caption, CWnd* parent)
    : CDialog(IDD, parent), m_caption(std::move(caption))
{}

int CProgressDialog::PercentOf(std::int64_t done, std::int64_t total)
{
    // A total of 0 would divide by zero. Example: 2 of 3 gives 66, and 5 of 3 is clamped to 3 and
    // gives 100.
    if (total <= 0)
        return 0;
    done = std::clamp<std::int64_t>(done, 0, total);
    return int(done * 100 / total);
}

bool CProgressDialog::OnInitDialog()
{
    SetRange(IDC_PROGRESS, 0, 100);
    SetPos(IDC_PROGRESS, 0);
    SetWindowText(m_caption);
    // The timer starts only if CloseWhen ran before the dialog was created.
    if (m_stopped)
        SetTimer(kStopTimer, kStopCheckMs);
    return true;
}

void CProgressDialog::OnTimer(UINT id)
{
    if (id != kStopTimer) {
        CDialog::OnTimer(id);
        return;
    }
    if (!IsEnded() && m_stopped && m_stopped()) {
        KillTimer(kStopTimer);
        EndDialog(IDCANCEL);
    }
}

void CProgressDialog::OnSetProgress(int percent)
{
    if (IsEnded())
        return; // a late report after the close must not end the dialog a second time
    // Example: with the bar at 60, a report of 40 leaves it at 60.
    m_position = std::max(m_position, std::min(percent, 100));
    SetPos(IDC_PROGRESS, m_position);
    if (percent > 99)
        EndDialog(IDOK);
}

LRESULT CProgressDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_OPERATION_PROGRESS) {
        if (const auto* report = GetPayload<COperationProgressPayload>())
            OnSetProgress(report->percent);
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
