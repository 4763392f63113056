#pragma once

#include "controls/CDisplayControl.h"
#include "foundation/types/CColour.h"

#include <cstdint>
#include <string>

// The progress bar of long device operations: a caption over a bar in the bottom third, filled by the bound
// percentage. Shows nothing at 0 and from 99 on (no operation running, or it is as good as done). It answers
// every parameter of its object and sub-index, whatever the parameter id. Display only. UI thread only.
class CLoadProgressControl : public CDisplayControl {
public:
    CLoadProgressControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const CParamAddress* address, uint32_t barArgb);

    void SetText(const std::string& caption) { m_caption = caption; }
    const std::string& GetText() const { return m_caption; }
    void SetSmallFont(int32_t points) { m_fontSize = points; }
    // The percentage shown now, as Refresh read it.
    int32_t GetPercent() const { return GetShown().value.GetInt(); }

    // CBaseControl
    void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
    CIntRect OnParameterChanged(const CParamAddress* address) override;
    std::string GetClassName() const override;
    bool Matches(const CParamAddress* address) const override;

private:
    CColour m_barColour;
    CColour m_captionColour{0xFFFFFFFF};
    std::string m_caption;
    int32_t m_fontSize = 10; // points
};
