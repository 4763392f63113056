#pragma once
// The stored preferences record, built field by field from its layout with the values of
// SamplePreferences(), so that the record's own tests and the preferences-file tests compare
// against the same bytes.

#include "core/CAppPreferences.h"
#include "tests/core/GoldenBytes.h"

// Header, version, the three leading ints and the placement record.
inline GoldenBytes PreferencesHead(int32_t version)
{
    GoldenBytes bytes;
    bytes.Header().Int(version).Int(5).Int(1).Int(0); // autosave, load last file, check for updates
    bytes.Int(1).Int(2).Int(1);                       // placement: version, flags, show command
    bytes.Int(1).Int(-4).Int(-8);                     // minimised position
    bytes.Int(1).Int(1920).Int(0);                    // maximised position
    bytes.Int(1).Int(10).Int(810).Int(20).Int(620);   // normal rectangle: left, right, top, bottom
    return bytes;
}

// A record of that version: the fields the version has, with the sample's values, and nothing more.
inline GoldenBytes PreferencesOfVersion(int32_t version)
{
    GoldenBytes bytes = PreferencesHead(version);
    if (version >= 2)
        bytes.Byte(1); // Q as bandwidth
    if (version >= 3)
        bytes.Int(1); // go-online mode
    if (version >= 4)
        bytes.Int(2); // delay unit
    if (version >= 5)
        bytes.Byte(0); // text boxes as faders
    if (version >= 6)
        bytes.Byte(1); // show FIR configuration
    if (version >= 7)
        bytes.Byte(0); // show global mute
    return bytes;
}

// A record with every field off its default.
inline CAppPreferences SamplePreferences()
{
    CAppPreferences p;
    p.autosaveMinutes = 5;
    p.loadLastFile = 1;
    p.checkForUpdates = 0;
    p.windowPlacement.flags = 2;
    p.windowPlacement.showCommand = 1;
    p.windowPlacement.minPosition = CIntPoint(-4, -8);
    p.windowPlacement.maxPosition = CIntPoint(1920, 0);
    p.windowPlacement.normalPosition = CIntRect(10, 20, 810, 620);
    p.qAsBandwidth = true;
    p.goOnlineMode = CAppPreferences::GoOnlineSendDocument;
    p.delayUnit = CAppPreferences::DelayFeet;
    p.textBoxesAsFaders = false;
    p.showFirConfiguration = true;
    p.showGlobalMute = false;
    return p;
}
