#include "controls/CBaseControlPanel.h"

#include "controls/CBaseControl.h"
#include "core/CCore.h"

CBaseControlPanel::CBaseControlPanel(CCore* owner) : m_owner(owner)
{
}

CBaseControlPanel::~CBaseControlPanel() = default;

void CBaseControlPanel::OnParameterChanged(const CParamAddress* address, std::vector<CIntRect>* dirty)
{
    CollectChanged(m_mainList, address, dirty);
}

void CBaseControlPanel::OnOverlayParameterChanged(const CParamAddress* address, std::vector<CIntRect>* dirty)
{
    CollectChanged(m_overlayList, address, dirty);
}

void CBaseControlPanel::CollectChanged(const std::vector<CBaseControl*>& list, const CParamAddress* address,
                                       std::vector<CIntRect>* dirty)
{
    const bool defer = m_owner && m_owner->IsDeferRedraw();
    for (CBaseControl* control : list) {
        if (!control->Matches(address))
            continue;
        const CIntRect rect = control->OnParameterChanged(address);
        if (defer)
            m_deferredRects.push_back(rect);
        else if (dirty)
            dirty->push_back(rect);
    }
}
