#pragma once

#include "controls/CDisplayControl.h"

class CImageHolder;

// A fixed picture stretched over its rectangle. Display only. UI thread only.
class CImageControl : public CDisplayControl {
public:
    // The image is not owned and may be null (nothing is drawn then).
    CImageControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                  const CParamAddress* address, CImageHolder* image);

    void SetImage(CImageHolder* image) { m_image = image; }
    CImageHolder* GetImage() const { return m_image; }

    // CBaseControl
    void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
    bool AddDrawKey(CDrawKey* key) const override;
    CIntRect OnParameterChanged(const CParamAddress* address) override;
    std::string GetClassName() const override;

private:
    CImageHolder* m_image = nullptr; // not owned
};
