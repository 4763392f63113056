// The Q5M panel's current-preset label learns of the modified mark as soon as it is set or cleared.
#include "tests/devices/q5m/Q5MPanelFixture.h"

#include "controls/CTextControl.h"
#include "tests/devices/shared/ProgramUiHome.h"

namespace {

class Q5MPanelRefreshTest : public Q5MPanelTest {
public:
    ProgramUiHome ui; // the model tells open panels through the program's own user interface
};

TEST_F(Q5MPanelRefreshTest, TheModifiedMarkOfTheCurrentPresetReachesItsLabelWhenSetAndWhenCleared)
{
    CQ5MDevice* d = Make(201);
    Show(d, 1000, 760);
    m_core->AddOpenPanel(&Panel(d));
    d->SetPresetValid(3, true);
    d->GetPresetHeader(3)->SetName("Matinee");
    d->GetInfo().currentPreset = 4;
    Panel(d).RefreshFromModel();
    CTextControl* label = Panel(d).GetPresetNameText();
    ASSERT_EQ(label->GetShownText(), "Matinee");

    std::vector<CIntRect> dirty;
    m_core->SetParamValue(CParamValue(CParamAddress(d->GetKey(), 5, 0, 0, 0, 0), -600),
                          CParamChange{.dirtyRects = &dirty, .sendToDevice = false});
    EXPECT_EQ(label->GetShownText(), "Matinee *");
    EXPECT_EQ(d->GetInfo().currentPreset, 4 | 0x80);

    d->SetPresetModified(false);
    EXPECT_EQ(label->GetShownText(), "Matinee");
    EXPECT_EQ(d->GetInfo().currentPreset, 4) << "the mark is cleared";
    m_core->RemoveOpenPanel(&Panel(d));
}

} // namespace
