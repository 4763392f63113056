/*
 * Copies preferences and reads or writes them as a versioned record in a CXPArchive. Storing
 * always writes kNewestVersion and every field; loading reads the fields in the same order, skips
 * those added after the file's version and gives them their defaults. A new field therefore goes
 * at the end of both lists with a higher kNewestVersion. An exception from the archive is logged
 * and turns into false.
 */
#include "core/CAppPreferences.h"

#include "foundation/archive/CXPArchive.h"
#include "platform/CModalService.h"

namespace {

constexpr int32_t kNewestVersion = 7;

void WriteFlag(CXPArchive& ar, bool value)
{
    ar.WriteByte(value ? 1 : 0);
}

void ReadFlag(CXPArchive& ar, bool& value)
{
    // Any non-zero byte reads as true.
    char c = value ? 1 : 0;
    ar.ReadByte(&c);
    value = c != 0;
}

} // namespace

CAppPreferences& CAppPreferences::operator=(const CAppPreferences& other)
{
    // windowPlacement is not among the copied fields, so the target keeps its own.
    autosaveMinutes = other.autosaveMinutes;
    loadLastFile = other.loadLastFile;
    checkForUpdates = other.checkForUpdates;
    qAsBandwidth = other.qAsBandwidth;
    goOnlineMode = other.goOnlineMode;
    delayUnit = other.delayUnit;
    textBoxesAsFaders = other.textBoxesAsFaders;
    showFirConfiguration = other.showFirConfiguration;
    showGlobalMute = other.showGlobalMute;
    return *this;
}

bool CAppPreferences::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(kNewestVersion);
            ar.WriteInt(autosaveMinutes);
            ar.WriteInt(loadLastFile);
            ar.WriteInt(checkForUpdates);
            windowPlacement.Serialize(ar);
            WriteFlag(ar, qAsBandwidth);
            ar.WriteInt(goOnlineMode);
            ar.WriteInt(delayUnit);
            WriteFlag(ar, textBoxesAsFaders);
            WriteFlag(ar, showFirConfiguration);
            WriteFlag(ar, showGlobalMute);
            return true;
        }
        if (!ar.IsLoading())
            return false;

        int32_t version = 0;
        ar.ReadInt(&version);
        // Version 0 or a version newer than this code writes is refused with a message before any
        // field is read.
        if (version < 1 || version > kNewestVersion) {
            MessageBox("Cannot open file (probably created in a more recent version)", "Sondera",
                       MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        ar.ReadInt(&autosaveMinutes);
        ar.ReadInt(&loadLastFile);
        ar.ReadInt(&checkForUpdates);
        // The placement comes between the first integers and the later fields, in the same place
        // as when storing.
        windowPlacement.Serialize(ar);

        // Each later version appended fields; what an older file lacks takes
        // its default. The FIR switch of files before version 5 keeps its value.
        const CAppPreferences defaults;
        qAsBandwidth = defaults.qAsBandwidth;
        goOnlineMode = defaults.goOnlineMode;
        delayUnit = defaults.delayUnit;
        textBoxesAsFaders = defaults.textBoxesAsFaders;
        if (version >= 5)
            showFirConfiguration = defaults.showFirConfiguration;
        showGlobalMute = defaults.showGlobalMute;
        if (version >= 2)
            ReadFlag(ar, qAsBandwidth);
        if (version >= 3)
            ar.ReadInt(&goOnlineMode);
        if (version >= 4)
            ar.ReadInt(&delayUnit);
        if (version >= 5)
            ReadFlag(ar, textBoxesAsFaders);
        if (version >= 6)
            ReadFlag(ar, showFirConfiguration);
        if (version >= 7)
            ReadFlag(ar, showGlobalMute);
        return true;
    } catch (...) {
        ar.LogFailedRecord("Preferences");
        return false;
    }
}
