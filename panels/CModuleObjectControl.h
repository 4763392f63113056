#pragma once

#include "core/CFontSpec.h"
#include "panels/CMoveableObjectControl.h"
#include "panels/CWinModuleObjectNameEdit.h"

#include <cstdint>
#include <string>
#include <vector>

// The box of one module object on the system view: the movable box with the module's name in a strip across
// its middle and, right of the strip, room for the device's slot indicators (12 pixels per slot at 96 dpi).
// A double-click on the strip opens the name editor; elsewhere it opens the device's control panel.
// UI thread only.
class CModuleObjectControl : public CMoveableObjectControl {
public:
    // Bound to {deviceKey, -2, 0, 0, objectIndex, 0}.
    CModuleObjectControl(CBaseControlPanel* parent, const CIntRect& rect, int32_t deviceKey, int32_t objectIndex);
    ~CModuleObjectControl() override;

    int32_t GetDeviceKey() const { return m_deviceKey; }
    int32_t GetObjectIndex() const { return m_objectIndex; }
    int32_t GetSlotCount() const { return m_slotCount; }
    void SetSlotCount(int32_t count) { m_slotCount = count; }
    const CFontSpec& GetFont() const { return m_font; }
    // Stores the name without telling the model (the view fills it from the model when it makes the box).
    void SetShownName(std::string name) { m_name = std::move(name); }
    // The editor's new name: stored, handed to the model (which sends it to the device) and the name strip
    // repainted later through a posted message. Does not paint.
    void SetName(const std::string& nameUtf8);
    CIntRect GetNameRect() const;
    CWinModuleObjectNameEdit& GetNameEditor() { return m_nameEdit; }

    // CBaseControl
    void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;

private:
    // The name cache takes the model's name of the object; called as the box is drawn.
    void ReadNameFromModel();
    // The name strip as the window shows it (less the panel's scroll), for the editor.
    RECT NameRectInWindow() const;

    int32_t m_deviceKey = 0;
    int32_t m_objectIndex = 0;
    int32_t m_slotCount = 0;
    CFontSpec m_font;
    CWinModuleObjectNameEdit m_nameEdit;
};
