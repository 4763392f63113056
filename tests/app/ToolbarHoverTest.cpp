// The toolbar's hover highlight under real input: the pointer leaving the strip, by a jump past its edge or after
// the file dialog that a click opened took it, leaves no button drawn hovered or pressed.

#include "app/CMainView.h"
#include "controls/CButtonControl.h"
#include "core/SystemProperties.h"
#include "foundation/types/CIntRect.h"
#include "panels/CSystemPanels.h"
#include "panels/CToolbarView.h"
#include "platform/CBitmap.h"
#include "platform/CDC.h"
#include "platform/WinTypes.h"
#include "platform/testing/CInputSimulator.h"
#include "tests/app/MainDlgFixture.h"
#include "tests/support/ScopedModalScript.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace {

class ToolbarHoverTest : public MainDlgTest {
protected:
    ToolbarHoverTest()
    {
        EXPECT_TRUE(m_dlg.Create());
        m_dlg.OnInitDialog();
        m_dlg.ShowAtStoredPlacement();
        CInputSimulator::Activate(&m_dlg);
        m_dlg.DrainPostedMessages();
    }

    CToolbarView& Toolbar() { return *CSystemPanels::Of(m_dlg.GetCore()).GetToolbar(); }
    CMainView& View() { return *m_dlg.GetToolbarView(); }
    POINT Centre(int32_t property)
    {
        const CIntRect r = Toolbar().GetButton(property)->GetControlRect();
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The strip as a fresh drawing of its controls' present state shows it.
    std::vector<uint32_t> FreshPicture()
    {
        Toolbar().RedrawVisible();
        const CIntRect visible = Toolbar().GetVisibleRect();
        const CIntRect client(0, 0, visible.Width(), visible.Height());
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(nullptr, client.right, client.bottom);
        dc.SelectObject(&bitmap);
        Toolbar().Blit(&dc, &client);
        std::vector<uint32_t> pixels = dc.GetPixelsARGB(client.right, client.bottom);
        dc.SelectObject(nullptr);
        return pixels;
    }

    ScopedModalScript m_modals;
    CWatchedMainDlg m_dlg;
};

TEST_F(ToolbarHoverTest, NoButtonStaysHighlightedOnceThePointerHasLeftTheToolbar)
{
    struct Case {
        const char* name;
        int32_t button;
        std::optional<ModalKind> dialog; // clicked, the button opens this dialog, which is cancelled
    };
    const Case cases[] = {
        {"the pointer jumps off the open button", SYSPROP_OPEN_FILE, std::nullopt},
        {"the open dialog is cancelled and the pointer is elsewhere", SYSPROP_OPEN_FILE, ModalKind::OpenFile},
        {"the save dialog is cancelled and the pointer is elsewhere", SYSPROP_SAVE_FILE, ModalKind::SaveFile},
    };
    const std::vector<uint32_t> untouched = FreshPicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CButtonControl& button = *Toolbar().GetButton(c.button);
        CInputSimulator::MouseMove(&View(), Centre(c.button));
        ASSERT_TRUE(button.IsHovered());
        ASSERT_FALSE(FreshPicture() == untouched) << "the hovered button is drawn as the others";

        if (c.dialog) {
            const size_t asked = m_modals->Asked().size();
            m_modals->Expect(*c.dialog, CModalAnswer{});
            CInputSimulator::MouseButton(&View(), WM_LBUTTONDOWN, Centre(c.button));
            CInputSimulator::MouseButton(&View(), WM_LBUTTONUP, Centre(c.button));
            m_dlg.DrainPostedMessages();
            ASSERT_EQ(m_modals->Asked().size(), asked + 1);
            EXPECT_EQ(m_modals->Asked().back().kind, *c.dialog);
            EXPECT_TRUE(m_dlg.calls.empty()) << "a cancelled dialog opens or saves nothing";
        }
        // The window system's word that the pointer is no longer over the strip: it went past the edge faster than
        // a move over the strip reports, or the dialog window took it and it stayed away when the dialog closed.
        CInputSimulator::Leave(&View());

        EXPECT_FALSE(button.IsHovered());
        EXPECT_FALSE(button.IsPressed());
        EXPECT_TRUE(FreshPicture() == untouched) << "the toolbar is not drawn as before the pointer came";
    }
}

} // namespace
