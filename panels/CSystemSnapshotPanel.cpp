#include "panels/CSystemSnapshotPanel.h"

CSystemSnapshotPanel::CSystemSnapshotPanel(CCore* owner) : CBaseControlPanel(owner)
{
}

CSystemSnapshotPanel::~CSystemSnapshotPanel() = default;

std::string CSystemSnapshotPanel::GetTitle() const
{
    return "";
}
