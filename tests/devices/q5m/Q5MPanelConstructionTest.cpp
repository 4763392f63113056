// The Q5M panel of every model of the family: built offline, opened on every page and painted; channel captions,
// shared pictures and colours by model; pictures of every page for a person to look at.
#include "tests/devices/q5m/Q5MPanelFixture.h"

#include "controls/CButtonControl.h"
#include "controls/CGraphics.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "devices/q5m/panel/Q5MPanelImages.h"
#include "panels/CR7APresetControl.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::int32_t kFamilyCodes[] = {201, 202, 204, 206, 207, 209, 210, 211, 213, 214, 215, 216, 217, 218, 220,
                                     221, 222, 224, 225, 228, 230, 231, 232, 233, 236, 237, 239, 242, 243};

TEST_F(Q5MPanelTest, ThePanelOfEveryModelOpensOnEveryPageAndPaints)
{
    for (std::int32_t model : kFamilyCodes) {
        CQ5MDevice* d = Make(model);
        Show(d, 1000, 760);
        CQ5MControlPanel& panel = Panel(d);
        EXPECT_EQ(panel.ChannelCount(), d->GetInputCount() + d->GetOutputCount()) << model;
        for (int page = 0; page < CQ5MControlPanel::kPages; ++page) {
            ShowPage(d, page);
            EXPECT_EQ(panel.GetCurrentPage(), page) << model;
            EXPECT_EQ(panel.GetGraphics()->GetStatus(), Gdiplus::Ok) << model << " page " << page;
            // Every control the page shows lies inside the panel.
            for (const CBaseControl* control : panel.GetPageList(page))
                if (control->IsVisible()) {
                    const CIntRect r = control->GetControlRect();
                    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 1000 && r.bottom <= 760)
                        << model << " page " << page << " " << control->GetClassName() << " at " << r.left << ", "
                        << r.top << ", " << r.right << ", " << r.bottom;
                }
        }
        // Each model's panel goes before the next is built, so that the allocator hands its memory on rather
        // than the process growing by a panel per model.
        FamilyPanelHost::Detach(&panel);
        made.pop_back();
        m_core->RemoveDevice(d->GetKey(), false);
    }
}

TEST_F(Q5MPanelTest, PicturesOfEveryPage)
{
    // The main page twice: its routing view, then its limiters view.
    struct Picture {
        const char* name;
        int page;
        int view;
    };
    const Picture pictures[] = {{"routing", 0, Q5MPages::kViewRouting}, {"limiters", 0, Q5MPages::kViewLimiters},
                                {"eq", 1, Q5MPages::kViewRouting},      {"deq", 2, Q5MPages::kViewRouting},
                                {"presets", 3, Q5MPages::kViewRouting}, {"system", 4, Q5MPages::kViewRouting},
                                {"monitor", 5, Q5MPages::kViewRouting}};
    CQ5MDevice* d = Make(201);
    d->GetInfo().sampleRate = 48000;
    // Stored presets, one of them current and changed since.
    for (const auto& [slot, name] : {std::pair{0, "Matinee"}, std::pair{4, "Evening Show"}}) {
        d->SetPresetValid(slot, true);
        d->GetPresetHeader(slot)->SetName(name);
    }
    d->GetInfo().currentPreset = 5 | CDeviceInfoRecord::kPresetChanged;
    Show(d, 1000, 760);
    const char* dir = std::getenv("SONDERA_SCREENSHOT_DIR");
    for (const Picture& picture : pictures) {
        Panel(d).SetMainView(picture.view);
        ShowPage(d, picture.page);
        EXPECT_EQ(Panel(d).GetGraphics()->GetStatus(), Gdiplus::Ok) << picture.name;
        if (dir != nullptr && *dir != 0) {
            std::filesystem::create_directories(dir);
            const auto path = std::filesystem::path(dir) / ("q5m-panel-" + std::string(picture.name) + ".png");
            EXPECT_TRUE(Panel(d).GetMemoryDC()->SaveAsPng(path.string()));
        }
    }
}

TEST_F(Q5MPanelTest, ChannelButtonsNameOutputsByLettersOnAmplifiersAndByNumbersElsewhere)
{
    struct Case {
        std::int32_t model;
        int channels;
        const char* firstOutput;
        const char* lastOutput;
    };
    const Case cases[] = {{202, 12, "1", "8"}, {206, 10, "A", "F"}, {216, 12, "1", "8"}};
    for (const Case& c : cases) {
        CQ5MControlPanel& panel = Panel(Make(c.model));
        ASSERT_EQ(panel.ChannelCount(), c.channels) << c.model;
        EXPECT_EQ(panel.GetChannel(0).select->GetCaption(), "A");
        EXPECT_EQ(panel.GetChannel(3).select->GetCaption(), "D");
        EXPECT_EQ(panel.GetChannel(4).select->GetCaption(), c.firstOutput) << c.model;
        EXPECT_EQ(panel.GetChannel(c.channels - 1).select->GetCaption(), c.lastOutput) << c.model;
        // Each input graph draws its 7 filters (6 bands and the high-pass), each output graph 10; the crosspoints
        // live in the output strips, one per input.
        EXPECT_TRUE(panel.GetChannel(0).xpKnob.empty());
        ASSERT_EQ(panel.GetChannel(4).xpKnob.size(), 4u);
        EXPECT_NE(panel.GetChannel(4).xpKnob[3], nullptr);
        EXPECT_EQ(panel.GetChannel(0).bands, 6);
        EXPECT_EQ(panel.GetChannel(4).bands, 8);
    }
}

TEST_F(Q5MPanelTest, PanelsShareOnePictureSetThatGoesWithTheLast)
{
    const int before = Q5MPanelImages().GetHolderCount();
    // Each panel is made when first asked for.
    CQ5MDevice* first = Make(201);
    EXPECT_EQ(Q5MPanelImages().GetHolderCount(), before);
    ASSERT_NE(first->GetControlPanel(), nullptr);
    EXPECT_EQ(Q5MPanelImages().GetHolderCount(), before + 1);
    CQ5MDevice* second = Make(216);
    ASSERT_NE(second->GetControlPanel(), nullptr);
    EXPECT_EQ(Q5MPanelImages().GetHolderCount(), before + 2);
    EXPECT_NE(Q5MPanelImages().Get(4023), nullptr);
}

TEST_F(Q5MPanelTest, ColoursAndTitleFollowTheModel)
{
    struct Case {
        std::int32_t model;
        uint32_t accent;
        uint32_t background;
        uint32_t highlight;
    };
    const Case cases[] = {{224, 0xFFB00000, 0xFF202020, 0xFFFFFFFF},
                          {201, 0xFF009CBE, 0xFF606060, 0xFF009CBE},
                          {215, 0xFF2B2B2B, 0xFF2B2B2B, 0xFFFFFFFF},
                          {202, 0xFF811B50, 0xFF811B50, 0xFFC12978},
                          {220, 0xFF929191, 0xFF202020, 0xFFFFFFFF}};
    for (const Case& c : cases) {
        CQ5MControlPanel& panel = Panel(Make(c.model));
        EXPECT_EQ(panel.GetAccentColour(), c.accent) << c.model;
        EXPECT_EQ(panel.GetBackgroundColour(), c.background) << c.model;
        EXPECT_EQ(panel.GetHighlightColour(), c.highlight) << c.model;
    }
    // A model without a name of its own is titled by the device name alone.
    EXPECT_EQ(Panel(Make(236)).GetTitle(), "Q5M");
    EXPECT_EQ(Panel(Make(216)).GetTitle(), "Q5M 4.8 Compact - Q5M");
}

TEST_F(Q5MPanelTest, ThePresetListShowsTheThirtySlotsWithTheirRecallOptions)
{
    CQ5MDevice* d = Make(201);
    CR7APresetControl* list = Panel(d).GetPresetList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetRowCount(), 30);
    d->SetPresetValid(4, true);
    list->Refresh();
    EXPECT_TRUE(list->HasFlagBoxes());
    EXPECT_TRUE(list->IsStored(4));
    EXPECT_FALSE(list->IsStored(5));
}

} // namespace

TEST_F(Q5MPanelTest, ADeviceMakesItsPanelWhenFirstAskedForIt)
{
    CQ5MDevice* d = Make(201);
    EXPECT_EQ(d->FindControlPanel(), nullptr) << "a device never shown has no panel";
    EXPECT_EQ(d->GetPanel(), nullptr);

    CBaseControlPanel* panel = d->GetControlPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(d->GetControlPanel(), panel) << "made once";
    EXPECT_EQ(d->FindControlPanel(), panel);
}
