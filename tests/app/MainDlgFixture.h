#pragma once
// A main dialog whose model operations are watched, in a scratch user folder: the tests see which
// saves, opens and new systems the prompts let through, and every file lands in the scratch folder.

#include "app/CMainDlg.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The model's own state that only its document operations change.
class CCoreTestAccess {
public:
    static void SetFilePath(CCore& core, const std::filesystem::path& path) { core.m_filePath = path; }
    static void SetOnline(CCore& core, bool online) { core.m_online = online; }
};

class CWatchedMainDlg : public CMainDlg {
public:
    // What reached the model, in order: "new", "new+notify", "open <path>", "save <path>".
    std::vector<std::string> calls;
    bool openSucceeds = true;
    bool saveSucceeds = true;

    using CMainDlg::OnTimer;

protected:
    bool NewSystem(bool notifyWindows) override
    {
        calls.push_back(notifyWindows ? "new+notify" : "new");
        CCoreTestAccess::SetFilePath(GetCore(), {});
        GetCore().SetModified(false);
        return true;
    }
    bool OpenSystemFile(const std::filesystem::path& path) override
    {
        calls.push_back("open " + path.string());
        if (openSucceeds)
            CCoreTestAccess::SetFilePath(GetCore(), path);
        return openSucceeds;
    }
    bool SaveSystemFile(const std::filesystem::path& path) override
    {
        calls.push_back("save " + path.string());
        if (!saveSucceeds)
            return false;
        CCoreTestAccess::SetFilePath(GetCore(), path);
        GetCore().SetModified(false);
        return true;
    }
    void SetOnline(bool online) override { CCoreTestAccess::SetOnline(GetCore(), online); }
};

class MainDlgTest : public testing::Test {
protected:
    MainDlgTest()
    {
        m_environment.Set("XDG_DATA_HOME", (m_home / "data").string());
        m_environment.Set("XDG_CONFIG_HOME", (m_home / "config").string());
    }

    std::filesystem::path PrefsPath() const { return m_home / "data" / "VMA" / "Sondera" / "AppPrefs.dat"; }

    CScratchFolder m_home;
    ScopedEnvironment m_environment;
};
