#pragma once
// Asks, when a snapshot is stored while snapshots exist, whether the selected one is overwritten or
// a new one is made. Ends with IDOK after "Create New" or "Overwrite" (the flags tell which) and
// with IDCANCEL after "Cancel". UI thread only.

#include "platform/CDialog.h"

#include <string>

class CNewSnapshotDlg : public CDialog {
public:
    static constexpr std::uint32_t kTemplateId = 337;
    static constexpr int IDC_QUESTION = 1199;
    static constexpr int IDC_CREATE_NEW = 1200;
    static constexpr int IDC_OVERWRITE = 1201;

    explicit CNewSnapshotDlg(std::string question, CWnd* parent = nullptr);

    bool IsCreateNew() const { return m_createNew; }
    bool IsOverwrite() const { return m_overwrite; }

    void OnCreateNew();
    void OnOverwrite();

protected:
    // CDialog
    bool OnInitDialog() override;

private:
    std::string m_question;
    bool m_createNew = false;
    bool m_overwrite = false;
};
