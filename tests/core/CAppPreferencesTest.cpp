/*
 * Checks CAppPreferences::Serialize against byte images built by the support helpers. Storing
 * gives the version 7 image of 88 bytes. Loading an older version reads the fields that version
 * has and sets the later ones to their defaults. An unknown version shows one warning, returns
 * false and changes nothing. Tail lists, in file order, the later fields that the table-driven
 * load test expects for each version.
 */
#include "core/CAppPreferences.h"

#include "tests/core/GoldenBytes.h"
#include "tests/support/PreferencesBytes.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

namespace {

// The preferences fields that follow the placement record, in file order.
struct Tail {
    uint8_t qAsBandwidth;
    int32_t goOnlineMode;
    int32_t delayUnit;
    uint8_t textBoxesAsFaders;
    uint8_t showFir;
    uint8_t showGlobalMute;
};

TEST(CAppPreferences, StoresVersionSevenInEightyEightBytes)
{
    CAppPreferences prefs = SamplePreferences();
    GoldenBytes expected = PreferencesOfVersion(7);
    CXPArchive ar;
    EXPECT_TRUE(prefs.Serialize(ar));
    const std::vector<char> stored = ar.ReadAll();
    EXPECT_EQ(stored.size(), 88u);
    EXPECT_EQ(stored, expected.Get());
}

TEST(CAppPreferences, OlderVersionsReadTheirFieldsAndDefaultTheRest)
{
    struct Case {
        int32_t version;
        Tail expected; // showFir 9 marks "kept as it was"
    };
    // Each version adds one field. Version 3 reads qAsBandwidth and goOnlineMode (1), while
    // delayUnit still takes its default 0. Version 5 is the first to read textBoxesAsFaders, and
    // it sets showFir to false, whereas versions 1 to 4 leave showFir as it was.
    const Case cases[] = {
        {1, {0, 2, 0, 1, 9, 1}}, {2, {1, 2, 0, 1, 9, 1}}, {3, {1, 1, 0, 1, 9, 1}}, {4, {1, 1, 2, 1, 9, 1}},
        {5, {1, 1, 2, 0, 0, 1}}, {6, {1, 1, 2, 0, 1, 1}}, {7, {1, 1, 2, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        // A file of that version: its fields, all non-default, and nothing more.
        GoldenBytes bytes = PreferencesOfVersion(c.version);

        // Start from a record whose later fields are all off their defaults.
        CAppPreferences prefs;
        // Each starting value is off its default, so most of the checks below can tell whether a
        // field was read, defaulted or kept.
        prefs.qAsBandwidth = true;
        prefs.goOnlineMode = 0;
        prefs.delayUnit = 1;
        prefs.textBoxesAsFaders = false;
        prefs.showFirConfiguration = true;
        prefs.showGlobalMute = false;

        CXPArchive ar(bytes.Get().data(), int32_t(bytes.Get().size()));
        EXPECT_TRUE(prefs.Serialize(ar)) << c.version;
        // The fields ahead of the tail come from the file in every version.
        EXPECT_EQ(prefs.autosaveMinutes, 5) << c.version;
        EXPECT_EQ(prefs.loadLastFile, 1) << c.version;
        EXPECT_EQ(prefs.checkForUpdates, 0) << c.version;
        EXPECT_EQ(prefs.windowPlacement.normalPosition, CIntRect(10, 20, 810, 620)) << c.version;
        EXPECT_EQ(prefs.qAsBandwidth, c.expected.qAsBandwidth != 0) << c.version;
        EXPECT_EQ(prefs.goOnlineMode, c.expected.goOnlineMode) << c.version;
        EXPECT_EQ(prefs.delayUnit, c.expected.delayUnit) << c.version;
        EXPECT_EQ(prefs.textBoxesAsFaders, c.expected.textBoxesAsFaders != 0) << c.version;
        EXPECT_EQ(prefs.showFirConfiguration, c.expected.showFir != 0) << c.version; // 9: kept (true)
        EXPECT_EQ(prefs.showGlobalMute, c.expected.showGlobalMute != 0) << c.version;
    }
}

TEST(CAppPreferences, UnknownVersionWarnsAndLeavesTheRecordUnchanged)
{
    for (int32_t version : {0, 8, -1}) {
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        CAppPreferences prefs = SamplePreferences();
        // A version head is followed by a plausible tail, so the failure can come only from the
        // version number.
        const std::vector<char> bytes = PreferencesHead(version).Byte(0).Int(0).Int(0).Byte(1).Byte(0).Byte(1).Get();
        CXPArchive ar(bytes.data(), int32_t(bytes.size()));
        EXPECT_FALSE(prefs.Serialize(ar));
        ASSERT_EQ(modals->Asked().size(), 1u);
        EXPECT_EQ(modals->Asked()[0].text, "Cannot open file (probably created in a more recent version)");
        EXPECT_EQ(modals->Asked()[0].type & MB_TYPEMASK, MB_OK);
        // These values are those of SamplePreferences, so the failed load changed nothing.
        EXPECT_EQ(prefs.autosaveMinutes, 5);
        EXPECT_TRUE(prefs.qAsBandwidth);
        EXPECT_FALSE(prefs.showGlobalMute);
    }
}

} // namespace
