#pragma once
// The About box (template 100): the program's version, the build and screen resolution, the commit it was
// built from, and the credits read from "Credits.txt" beside the program. UI thread only.

#include "platform/CDialog.h"

#include <filesystem>
#include <string>

class CAboutDlg : public CDialog {
public:
    static constexpr int IDD = 100;
    static constexpr int IDC_VERSION = 1013;
    static constexpr int IDC_BUILD = 1014;
    static constexpr int IDC_COMMIT = 1015;
    static constexpr int IDC_CREDITS = 1745;

    static constexpr const char* kVersion = "2.2.0.3184";
    static constexpr const char* kBuildId = "g1606f";

    explicit CAboutDlg(CWnd* parent = nullptr);

    // "v" and the version.
    static std::string GetVersionText();
    // The build id and the screen resolution read at start-up: "g1606f, Res=96".
    static std::string GetBuildText();
    // The commit the program was built from, as the build recorded it ("unknown" outside a checkout).
    static std::string GetCommitText();
    // The whole of "Credits.txt" in the folder; empty when it cannot be read.
    static std::string ReadCredits(const std::filesystem::path& folder);

protected:
    // CDialog
    bool OnInitDialog() override;
};
