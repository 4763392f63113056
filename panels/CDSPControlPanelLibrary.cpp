// The module library of the DSP panels that offer one: its button, the list it opens over the strips, and the
// click beside the open list that closes it.
#include "panels/CDSPControlPanel.h"

#include "comm/CDSPDevice.h"
#include "controls/CButtonControl.h"
#include "core/IFamilyHost.h"
#include "foundation/Messages.h"
#include "panels/CLibraryView.h"

#include <algorithm>

// Creates the button and the list view; the list's size here is only a start, because
// LayoutModuleLibrary sets both rectangles.
void CDSPControlPanel::BuildModuleLibrary(int32_t buttonCommand, int32_t listCommand,
                                          const std::vector<int>& buttonPages, const std::vector<int>& listPages)
{
    m_moduleLibraryButton = MakeCaptionButton(buttonCommand, ScaleDpi(100), ScaleDpi(15), "Module Library", 8,
                                              buttonPages, 0, CButtonControl::STYLE_NO_UNDO);
    const CParamAddress list = Command(listCommand);
    m_libraryView =
        Put(std::make_unique<CLibraryView>(this, &list, m_dspDevice, CIntRect(0, 0, ScaleDpi(100), ScaleDpi(15))),
            listPages);
    m_libraryView->SetSelectionColour(0xFF811B50);
    m_libraryView->SetWheelStep(20);
}

void CDSPControlPanel::ShowModuleLibraryControls(bool show, bool buttonShown)
{
    // The list needs both the caller's show and the library flag. Hiding the page hides the list
    // but keeps the flag, so the list comes back when the page is shown again.
    Show(m_libraryView, show && m_moduleLibraryShown);
    Show(m_moduleLibraryButton, buttonShown);
}

void CDSPControlPanel::LayoutModuleLibrary(const CBaseControl* anchor, int32_t right, int32_t listBottom)
{
    const CIntRect under = anchor->GetControlRect();
    m_moduleLibraryButton->SetRect(under.left, under.bottom + S(2), under.right, under.bottom + S(17));
    const int32_t top = m_moduleLibraryButton->GetControlRect().bottom + S(7);
    // The list is S(248) wide and ends S(2) from the right edge, starting S(7) below the button.
    // std::max keeps its height from going negative when listBottom lies above that top.
    m_libraryView->SetRect(right - S(250), top, right - S(2), std::max(top, listBottom));
    m_libraryView->ClampScroll(CLibraryView::kUpperArea);
}

bool CDSPControlPanel::CloseModuleLibraryBeside(const CIntPoint& point, IFamilyHost* host)
{
    // Returns false and changes nothing when the list is closed or was never built, or when the
    // point falls on the list or on its button.
    if (!IsModuleLibraryShown() || m_libraryView->GetControlRect().PtInRect(point) ||
        m_moduleLibraryButton->GetControlRect().PtInRect(point))
        return false;
    m_moduleLibraryShown = false;
    m_libraryView->SetVisible(false);
    // Asks the main window to refresh this panel's window, passing the panel as the WPARAM. With
    // no host the list is still closed.
    if (host != nullptr)
        host->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, reinterpret_cast<WPARAM>(GetControlPanel()));
    return true;
}

bool CDSPControlPanel::IsModuleLibraryShown() const
{
    return m_libraryView != nullptr && m_moduleLibraryShown;
}

void CDSPControlPanel::SetModuleLibraryShown(bool shown)
{
    // Only records the flag; the list becomes visible on the next ShowModuleLibraryControls call.
    m_moduleLibraryShown = shown;
}
