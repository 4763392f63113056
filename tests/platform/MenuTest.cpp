/*
 * Tests the platform menu layer against a main menu loaded from JSON. The fixture installs a
 * scripted modal service that supplies each popup's choice and collects mismatches as failure
 * strings. It also creates a MenuOwner top-level window and loads the menu, and its destructor
 * puts the previous modal service back. Tracking a popup first sends WM_INITMENUPOPUP, so the
 * owner can grey, relabel or rebuild items before the scripted choice is checked. The choice is
 * then returned or sent as WM_COMMAND, depending on TPM_RETURNCMD.
 */
#include "platform/CHostWnd.h"
#include "platform/testing/CInputSimulator.h"
#include "platform/CMenu.h"
#include "platform/CPlatformApp.h"
#include "platform/testing/CScriptedModalService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Same id as the "Dummy" placeholder under Device > Add; a popup whose first item has this id is
// treated as not yet built.
constexpr UINT kDummy = 32776;

const char* const kMainMenu = R"({"items": [
  {"text": "&File", "items": [
    {"id": 57600, "text": "New\tCtrl+N"}, {"id": 57603, "text": "Save\tCtrl+S"},
    {"separator": true}, {"id": 57665, "text": "E&xit"}]},
  {"text": "Device", "items": [
    {"text": "Add", "items": [{"id": 32776, "text": "Dummy"}]},
    {"separator": true}, {"id": 32772, "text": "Go Online"}]}
]})";

// A main window that updates its menus as they open: greys New while online, relabels Go Online,
// and rebuilds the Add sub-menu from its placeholder.
class MenuOwner : public CHostWnd {
public:
    bool online = false;
    std::vector<UINT> commands;
    std::vector<CMenu*> opened;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND)
            commands.push_back(LOWORD(wParam));
        if (message == WM_INITMENUPOPUP) {
            // This handler reads wParam as the CMenu of the popup being opened.
            auto* menu = reinterpret_cast<CMenu*>(wParam);
            opened.push_back(menu);
            // Both by-command updates run on every opened popup, whether or not it holds the item.
            menu->EnableMenuItem(57600, MF_BYCOMMAND | (online ? MF_GRAYED : MF_ENABLED));
            menu->ModifyMenu(32772, MF_BYCOMMAND | (online ? MF_CHECKED : 0), 32772,
                             online ? "Go Offline" : "Go Online");
            // RemoveAll drops the placeholder, so each popup is rebuilt at most once. Codes 313,
            // 314 and 202 give ids 33313, 33314 and 33202, labelled "Model 313" and so on.
            if (menu->GetMenuItemCount() > 0 && menu->GetMenuItemID(0) == kDummy) {
                menu->RemoveAll();
                for (UINT code : {313u, 314u, 202u})
                    menu->AppendMenu(MF_STRING, 33000 + code, "Model " + std::to_string(code));
            }
        }
        // Forwarding keeps the base window's default handling for every message.
        return CHostWnd::WindowProc(message, wParam, lParam);
    }
};

class Menus : public testing::Test {
protected:
    // Failures are collected instead of asserted, so each test checks their count itself.
    Menus() : scripted([this](const std::string& failure) { failures.push_back(failure); })
    {
        previous = CModalService::Set(&scripted);
        owner.CreateTopLevel(nullptr, "Sondera", 400, 300);
        EXPECT_TRUE(menu.LoadFromJson(kMainMenu));
    }
    ~Menus() override { CModalService::Set(previous); }

    // Declared before scripted, so the vector exists before the lambda can push to it and outlives
    // it.
    std::vector<std::string> failures;
    CScriptedModalService scripted;
    CModalService* previous = nullptr;
    MenuOwner owner;
    CMenu menu;
};

TEST_F(Menus, PopupReturnsTheScriptedCommandAfterItsOwnerUpdatedIt)
{
    CMenu* file = menu.GetSubMenu(0);
    scripted.ExpectPopupMenu(57603);
    // With TPM_RETURNCMD the chosen id is the return value.
    EXPECT_EQ(file->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 10, 10, &owner), 57603u);
    ASSERT_FALSE(owner.opened.empty());
    EXPECT_EQ(owner.opened[0], file);
    EXPECT_TRUE(owner.commands.empty()); // returned, not sent

    scripted.ExpectPopupMenu(0);
    // A scripted 0 means the popup was dismissed.
    EXPECT_EQ(file->TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 0u);

    // Without TPM_RETURNCMD the choice is sent to the owner.
    scripted.ExpectPopupMenu(57665);
    // Without TPM_RETURNCMD the call returns nonzero and delivers the id as WM_COMMAND.
    EXPECT_EQ(file->TrackPopupMenu(0, 10, 10, &owner), 1u);
    EXPECT_EQ(owner.commands, (std::vector<UINT>{57665}));
    EXPECT_TRUE(failures.empty());
}

TEST_F(Menus, AGreyedOrUnknownScriptedCommandIsReportedAndDismissed)
{
    owner.online = true;
    scripted.ExpectPopupMenu(57600); // greyed by the owner while online
    // The owner greys New before the choice is checked, so the choice is refused and 0 comes back.
    EXPECT_EQ(menu.GetSubMenu(0)->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0u);
    scripted.ExpectPopupMenu(12345);
    EXPECT_EQ(menu.GetSubMenu(0)->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0u);
    // One failure for each refused choice, greyed or unknown.
    EXPECT_EQ(failures.size(), 2u);
}

TEST_F(Menus, SubMenusAreRebuiltWhenTheyOpen)
{
    CMenu* device = menu.GetSubMenu(1);
    // Add holds only the placeholder before tracking, so 33314 is accepted only if the owner
    // rebuilt Add during tracking.
    scripted.ExpectPopupMenu(33314);
    EXPECT_EQ(device->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 33314u);
    EXPECT_TRUE(failures.empty());
    CMenu* add = device->GetSubMenu(0);
    ASSERT_EQ(add->GetMenuItemCount(), 3);
    EXPECT_EQ(add->GetMenuItemID(0), 33313u);
}

TEST_F(Menus, MenuBarCommandsReachTheWindowAsTheirStateAllows)
{
    owner.SetMenu(&menu);
    owner.online = true;
    ASSERT_TRUE(CInputSimulator::OpenMenuBarPopup(&owner, 0));
    // A greyed item gives false and sends no command.
    EXPECT_FALSE(CInputSimulator::ChooseMenuBarCommand(&owner, 57600)); // New is greyed while online
    EXPECT_TRUE(CInputSimulator::ChooseMenuBarCommand(&owner, 57603));
    // Opening Device lets the owner relabel and check Go Online.
    ASSERT_TRUE(CInputSimulator::OpenMenuBarPopup(&owner, 1));
    EXPECT_EQ(menu.GetMenuString(32772, MF_BYCOMMAND), "Go Offline");
    EXPECT_EQ(menu.GetMenuState(32772, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_TRUE(CInputSimulator::ChooseMenuBarCommand(&owner, 32772));
    owner.online = false;
    ASSERT_TRUE(CInputSimulator::OpenMenuBarPopup(&owner, 0));
    EXPECT_TRUE(CInputSimulator::ChooseMenuBarCommand(&owner, 57600));
    // Only accepted choices reach the owner, in order.
    EXPECT_EQ(owner.commands, (std::vector<UINT>{57603, 32772, 57600}));
    // Detached because menu, declared after owner, is destroyed first.
    owner.SetMenu(nullptr);
}

TEST(MenuItems, ItemsAreFoundByCommandInSubMenusOrByPosition)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadFromJson(kMainMenu));
    EXPECT_EQ(menu.GetMenuItemCount(), 2);
    // A sub-menu entry reports 0xFFFFFFFF as its id.
    EXPECT_EQ(menu.GetMenuItemID(0), 0xFFFFFFFFu); // a sub-menu
    CMenu* file = menu.GetSubMenu(0);
    EXPECT_EQ(file->GetMenuItemID(2), 0u); // the separator
    // CheckMenuItem returns the previous state, and the by-command search reaches File.
    EXPECT_EQ(menu.CheckMenuItem(57603, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(menu.GetMenuState(57603, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    // An id found nowhere gives 0xFFFFFFFF.
    EXPECT_EQ(menu.EnableMenuItem(4242, MF_BYCOMMAND | MF_GRAYED), 0xFFFFFFFFu);
    EXPECT_TRUE(menu.DeleteMenu(57665, MF_BYCOMMAND));
    // Deleting Exit takes File from four items to three.
    EXPECT_EQ(file->GetMenuItemCount(), 3);
    EXPECT_TRUE(file->InsertMenu(0, MF_BYPOSITION, 57601, "Open\tCtrl+O"));
    EXPECT_EQ(file->GetMenuItemID(0), 57601u);
    // An item with neither an id nor items is rejected, as is JSON that is not an object.
    EXPECT_FALSE(menu.LoadFromJson(R"({"items": [{"text": "No id"}]})"));
    EXPECT_FALSE(menu.LoadFromJson("[1, 2]"));
}

} // namespace
