// Pictures of the H8Q panel, one per pane editor (the page list with a page naming a device missing from the
// system) and one of each of the other two tabs (two timed presets enabled), at 96 and 144 dpi, for a person to
// look at: written to SONDERA_SCREENSHOT_DIR when it names a folder. Each also paints without a failing
// drawing call.

#include "controls/CGraphics.h"
#include "core/CUserInfo.h"
#include "platform/CDC.h"
#include "tests/devices/wall/H8QPanelFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Builds a target on model code 301 with the given point kind, channel, second index and device
// key; the pane editors below fill their target lists with these.
CItemTarget H8QShotTarget(std::int32_t kind, std::int32_t channel, std::int32_t input, std::int32_t key)
{
    CItemTarget t;
    // Only the matched key gets a MAC, the same one the preset lists below pair with kMatched; any
    // other key keeps a default-constructed address.
    if (key == H8QPanelTest::kMatched)
        t.mac = CMACAddress(0x02, 0x10, 0x20, 0x30, 0x40, 0x20);
    t.modelCode = 301;
    t.pointKind = kind;
    t.channel = channel;
    t.secondIndex = input;
    t.deviceKey = key;
    return t;
}

} // namespace

TEST_F(H8QPanelTest, EveryTabAndEditorPaintsWithoutAFailingDrawingCall)
{
    // These stored presets are set once before the dpi loop, so both passes paint the same stored
    // presets: 1 and 4 on the matched device and 2 on the unmatched one.
    matched->SetPresetStored(1, true);
    matched->SetPresetStored(4, true);
    unmatched->SetPresetStored(2, true);
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        SetScreenDpi(dpi);
        // Each pass adds its own device: model 405 at 96 dpi and 407 at 144 dpi, with keys 30 + 96
        // = 126 and 30 + 144 = 174, so the two never share a key.
        CH8QDevice* h = AddDevice(dpi == 96 ? 405 : 407, 30 + dpi);
        h->SetName("Foyer touch panel");
        const std::int32_t commands[] = {H8Q_ADD_PRESET_RECALL,    H8Q_ADD_GAIN_CHANGE, H8Q_ADD_ROUTING_CHANGE,
                                         H8Q_ADD_SOURCE_SELECT,    H8Q_ADD_IP_COMMAND,  H8Q_ADD_OVK_GAIN_CHANGE,
                                         H8Q_ADD_OVK_SOURCE_SELECT};
        // One page of each command in this order, so pages 0 to 6 line up with the picture names
        // further down.
        for (std::int32_t c : commands)
            h->AddPage(c);
        // An eighth page, index 7, is kept for the missing device and is not photographed on its
        // own.
        h->AddPage(H8Q_ADD_PRESET_RECALL);
        // The pane index sits in the bits of the page's slot word above the low 24, so the shift
        // turns a page number into its pane.
        auto pane = [&](int page) { return h->GetPane(h->GetItemSlotWord(page) >> 24); };
        // The last page names a device that is no longer in the system: listed in yellow.
        pane(7)->SetName("Removed amp");
        dynamic_cast<CH8QPresetRecallItemData*>(pane(7))->presets = {
            {CMACAddress(0x02, 0x99, 0x00, 0x00, 0x00, 0x01), 2, 0}};
        dynamic_cast<CH8QPresetRecallItemData*>(pane(0))->presets = {
            {CMACAddress(0x02, 0x10, 0x20, 0x30, 0x40, 0x20), 4, kMatched}};
        auto* gain = dynamic_cast<CH8QGainChangeItemData*>(pane(1));
        // Two gain targets of different point kinds, both on the matched device, so the target
        // list has more than one row.
        gain->targets = {H8QShotTarget(0, 4, 0, kMatched), H8QShotTarget(1, 5, 2, kMatched)};
        gain->minimum = -2000;
        gain->maximum = 0;
        // One matched and one unmatched target, so the routing editor lists both kinds side by
        // side.
        dynamic_cast<CH8QRoutingChangeItemData*>(pane(2))->targets = {H8QShotTarget(0, 1, 0, kMatched),
                                                                      H8QShotTarget(0, 6, 0, kUnmatched)};
        auto* source = dynamic_cast<CH8QSourceSelectItemData*>(pane(3));
        source->outputs = {H8QShotTarget(0, 4, 0, kMatched)};
        // The second state has no targets, so the picture shows a filled state next to an empty
        // one.
        source->states = {{"Microphones", {H8QShotTarget(1, 4, 0, kMatched)}}, {"Playback", {}}};
        auto* ip = dynamic_cast<CH8QIPCommandItemData*>(pane(4));
        ip->buttons[0].enabled = 1;
        auto* ovkGain = dynamic_cast<CH8QOVKGainChangeItemData*>(pane(5));
        // One target is addressed by IP and one by MAC. Mask 0x5 sets bits 0 and 2, and mask 0x2
        // sets bit 1.
        ovkGain->targets.resize(2);
        ovkGain->targets[0].ipAddress = {192, 168, 1, 40};
        ovkGain->targets[0].channelMask = 0x5;
        ovkGain->targets[1].mac = CMACAddress(0x00, 0x1D, 0xC1, 0x22, 0x33, 0x44);
        ovkGain->targets[1].channelMask = 0x2;
        auto* ovkSource = dynamic_cast<CH8QOVKSourceSelectItemData*>(pane(6));
        ovkSource->states.resize(2);
        ovkSource->states[0].name = "Bar music";
        ovkSource->states[1].name = "Announcements";
        ovkSource->states[0].targets.resize(2);
        ovkSource->states[0].targets[0].ipAddress = {192, 168, 1, 40};
        ovkSource->states[0].targets[0].channel = 1;
        ovkSource->states[0].targets[0].source = 21;
        ovkSource->states[0].targets[1].mac = CMACAddress(0x00, 0x1D, 0xC1, 0x22, 0x33, 0x44);
        ovkSource->states[0].targets[1].channel = 2;
        CUserInfo user;
        user.name = "Front desk";
        user.pin = 1234;
        h->AddUser(user);
        // Timed preset 0 is enabled with one day bit and one matched preset, and preset 3 is
        // enabled with neither, giving the two enabled presets of the timed picture.
        h->GetTimedPreset(0).flags = CH8QTimedPresetRecallItemData::kEnabled | CH8QTimedPresetRecallItemData::DayBit(1);
        h->GetTimedPreset(0).presets = {{CMACAddress(0x02, 0x10, 0x20, 0x30, 0x40, 0x20), 1, kMatched}};
        h->GetTimedPreset(3).flags = CH8QTimedPresetRecallItemData::kEnabled;

        CH8QControlPanel& panel = PanelOf(*h);
        // The size goes through ScaleDpi, so both passes lay the panel out at the same size
        // relative to their dpi.
        host.Show(panel, ScaleDpi(840), ScaleDpi(700));
        auto shoot = [&](const std::string& name) {
            // The refresh comes before the redraw so the controls take the values just set before
            // they are painted.
            panel.RefreshFromModel();
            panel.RedrawVisible();
            // The graphics status is checked after every picture, and the picture's name is
            // reported when it fails.
            EXPECT_EQ(panel.GetGraphics()->GetStatus(), Gdiplus::Ok) << name;
            // With the variable unset or empty nothing is written, but the drawing status is still
            // checked.
            if (const char* dir = std::getenv("SONDERA_SCREENSHOT_DIR"); dir != nullptr && *dir != 0) {
                std::filesystem::create_directories(dir);
                // For example, the gain page at 144 dpi is saved as h8q-panel-gain-144.png.
                const std::string file = "h8q-panel-" + name + "-" + std::to_string(dpi) + ".png";
                EXPECT_TRUE(panel.GetMemoryDC()->SaveAsPng((std::filesystem::path(dir) / file).string()));
            }
        };
        const char* names[] = {"preset", "gain", "routing", "source", "ipcommand", "ovkgain", "ovksource"};
        for (int page = 0; page < 7; ++page) {
            h->SetSelectedPage(page);
            shoot(names[page]);
        }
        // The other tabs are switched by setting the tab parameters to true on this device's key.
        Set(CParamValue(CParamAddress(h->GetKey(), -1, 0, H8Q_PARAM_TAB_TIMED_PRESETS, 0, 0), 1, PVT_BOOL));
        shoot("timed");
        Set(CParamValue(CParamAddress(h->GetKey(), -1, 0, H8Q_PARAM_TAB_SETTINGS, 0, 0), 1, PVT_BOOL));
        // Advanced IP is turned on so that the settings picture shows the network fields open.
        Set(CParamValue(CParamAddress(h->GetKey(), -1, 0, H8Q_PARAM_IP_ADVANCED, 0, 0), 1, PVT_BOOL));
        shoot("settings");
        // The panel is detached before the next pass shows another device's panel in the same
        // host.
        FamilyPanelHost::Detach(&panel);
    }
}
