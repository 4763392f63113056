#pragma once

#include "controls/CBaseControl.h"

class CImageHolder;

// A fixed picture stretched over its rectangle. Display only. UI thread only.
class CImageControl : public CBaseControl
{
public:
    // The image is not owned and may be null (nothing is drawn then).
    CImageControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                  const CParamAddress* address, CImageHolder* image);

    void SetImage(CImageHolder* image) { m_image = image; }
    CImageHolder* GetImage() const { return m_image; }

    // CBaseControl
    void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    CIntRect OnParameterChanged(const CParamAddress* address) override;
    CIntRect OnMouseLeave() override;
    CIntRect OnMouseEnter() override;
    std::string GetClassName() const override;

private:
    CImageHolder* m_image = nullptr; // not owned
};
