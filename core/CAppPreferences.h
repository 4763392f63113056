#pragma once

#include "foundation/types/CWindowPlacement.h"

#include <cstdint>

class CXPArchive;

// The per-user preferences record that CCore holds; the file form and the
// dialog that edits it belong to the shell.
class CAppPreferences {
public:
    CAppPreferences() = default;
    virtual ~CAppPreferences() = default;
    CAppPreferences(const CAppPreferences&) = default;
    // Copies every field except the window placement, so that taking over
    // what the preferences dialog edited never moves the main window.
    CAppPreferences& operator=(const CAppPreferences& other);

    // Stores version 7 with every field; loads versions 1 to 7, giving the
    // fields an older file lacks their defaults. A version it does not know
    // shows a warning and leaves the record unchanged. True after a complete
    // store or load. UI thread only (the warning).
    bool Serialize(CXPArchive& ar);

    // What going online does: take the settings from the devices, send the
    // document's settings to them, or ask each time.
    enum GoOnlineMode : int32_t { GoOnlineReadDevices = 0, GoOnlineSendDocument = 1, GoOnlineAsk = 2 };
    enum DelayUnit : int32_t { DelayMilliseconds = 0, DelayMetres = 1, DelayFeet = 2 };

    int32_t autosaveMinutes = 0;
    int32_t loadLastFile = 0;
    int32_t checkForUpdates = 1;
    CWindowPlacement windowPlacement;
    bool qAsBandwidth = false;
    int32_t goOnlineMode = GoOnlineAsk;
    int32_t delayUnit = DelayMilliseconds;
    bool textBoxesAsFaders = true;
    bool showFirConfiguration = false;
    bool showGlobalMute = true;
};
