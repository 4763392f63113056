#pragma once

#include "controls/CScrollableListControl.h"
#include "foundation/types/CIntRect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBitmap;
class CDC;
class CDevice;
class CGraphics;
class CModuleLibrary;
class CModuleLibraryFolder;
class CModuleLibraryItem;
class CModuleLibraryStore;

// The "Module Library" of the DSP device panels: an upper area with the tree
// of libraries, folders and modules, and a lower notes area, 102 pixels high,
// with the notes of the selected module or of the library last clicked; each
// area scrolls on its own. A double click on a module sends its data to the
// device on the view's address. The tree is the one the model had read when
// the view was built. UI thread only.
class CLibraryView : public CScrollableListControl {
public:
    enum RowKind : int32_t { kLibraryRow = 0, kFolderRow = 1, kModuleRow = 2 };
    enum Area : int { kUpperArea = 1, kLowerArea = 2 };

    struct Row {
        int32_t kind = kLibraryRow;
        bool visible = false;
        // Whether the device may take the module (always set for libraries
        // and folders).
        bool compatible = true;
        const CModuleLibrary* library = nullptr;
        const CModuleLibraryFolder* folder = nullptr;
        const CModuleLibraryItem* item = nullptr;
        std::vector<Row*> children;
    };

    // device may be null (every module is then compatible); it is kept, and
    // only its family is asked.
    CLibraryView(CBaseControlPanel* panel, const CParamAddress* address, CDevice* device, CIntRect rect);
    ~CLibraryView() override;

    // Keeps the area's scroll position within its content; the upper area
    // also drops a selection beyond the visible rows. Appends nothing.
    void ClampScroll(int area);

    // The n-th visible row in tree order, null beyond.
    const Row* GetVisibleRow(int32_t n) const;
    const std::vector<std::unique_ptr<Row>>& GetRows() const { return m_rows; }
    int32_t GetScroll(int area) const { return State(area).scroll; }
    void SetScroll(int area, int32_t pixels) { State(area).scroll = pixels; }
    const std::string& GetCurrentLibrary() const { return m_currentLibrary; }

    // ---- geometry, in panel pixels ----
    CIntRect GetUpperArea() const;
    CIntRect GetLowerArea() const;
    int32_t GetContentHeight(int area) const;
    bool NeedsBar(int area) const;
    CIntRect GetBarRect(int area) const;
    CIntRect GetThumbRect(int area) const;
    CIntRect GetUpArrowRect(int area) const;
    CIntRect GetDownArrowRect(int area) const;
    // Where visible row n of the tree lies.
    CIntRect CalcTreeRowRect(int32_t n) const;
    // The visible row under the point, -1 when none.
    int32_t VisibleRowAt(const CIntPoint& point) const;

    // What the notes area shows: the selected module's name and notes, else
    // the current library's manufacturer, " v", version, and version notes.
    std::string GetNotesHeading() const;
    std::string GetNotesText() const;

    // Paints one tree row: raw index into the rows, index among the visible.
    virtual void DrawTreeRow(CGraphics* graphics, int32_t raw, int32_t visible);

    // CScrollableListControl
    void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    int32_t GetRowCount() const override;
    // The raw row index: the manufacturer, folder name or module title.
    std::string GetRowText(int32_t row) const override;
    CIntRect GetRowRect(int32_t row) const override;
    CIntRect OnParameterChanged(const CParamAddress* address) override;
    std::string GetClassName() const override { return "CLibraryView"; }

private:
    struct AreaState {
        int32_t scroll = 0;
        bool dragging = false;
        int32_t dragStartScroll = 0;
        CIntPoint dragStartPoint;
    };

    void BuildRows();
    AreaState& State(int area) { return area == kUpperArea ? m_upper : m_lower; }
    const AreaState& State(int area) const { return area == kUpperArea ? m_upper : m_lower; }
    int32_t AreaHeight(int area) const;
    // Arrow and page presses on the area's bar; true when the press lay on
    // the bar. arrowsOnly for double clicks.
    bool BarPress(int area, const CIntPoint& point, bool arrowsOnly, std::vector<CIntRect>* dirty);
    // Selects the visible row under a left press in the upper area; true
    // when a row was hit.
    const Row* SelectRowAt(const CIntPoint& point, std::vector<CIntRect>* dirty);
    void Toggle(const Row& row);
    void DragTo(int area, const CIntPoint& point, std::vector<CIntRect>* dirty);
    const CModuleLibrary* FindCurrentLibrary() const;
    const Row* SelectedModuleRow() const;
    CIntRect NotesHeadingRect() const;
    CIntRect NotesRect() const;
    // The notes text's height laid out in the notes width with the view's font.
    int32_t MeasureNotes() const;
    void SendModule(const Row& row, std::vector<CIntRect>* dirty);

    std::shared_ptr<const CModuleLibraryStore> m_libraries; // keeps the rows' pointers valid
    std::vector<std::unique_ptr<Row>> m_rows;               // tree order
    CDevice* m_device = nullptr;                            // not owned
    std::string m_currentLibrary;
    AreaState m_upper;
    AreaState m_lower;
    // Text is measured on a surface of the view's own, not the panel's.
    std::unique_ptr<CBitmap> m_measureBitmap;
    std::unique_ptr<CDC> m_measureDC;
    std::unique_ptr<CGraphics> m_measure;
};
