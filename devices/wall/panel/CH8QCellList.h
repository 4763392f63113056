#pragma once

#include "controls/CScrollableListControl.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// What the H8Q's partner-amplifier target lists have alike: rows of cells whose texts the device gives (the list's
// own parameter with sub-index = row and extra = column), white on black, an IP and a MAC cell of which the device
// keeps only one (the other shows "... not in use"), and the in-place editor over one cell. A press selects a cell,
// a double click edits it; what an edit stores is the derived list's. The list never talks to the device and keeps
// no cell values: every text is read again when drawn or edited. UI thread only.
class CH8QCellList : public CScrollableListControl {
public:
    // The selection colour the list starts with; the panel gives it its accent colour afterwards.
    static constexpr uint32_t kStartSelectionColour = 0xFF009CBE;
    static constexpr const char* kMACNotInUse = "MAC not in use";
    static constexpr const char* kIPNotInUse = "IP not in use";

    // address: the device-level parameter whose texts the cells show (sub-index 0, extra 0).
    CH8QCellList(CBaseControlPanel* parent, const CParamAddress* address, int32_t left, int32_t top, int32_t right,
                 int32_t bottom);
    ~CH8QCellList() override;

    // The device's text of a cell; asks the model every time.
    std::string GetCellText(int32_t row, int32_t column) const;
    // The cell's rectangle in panel coordinates; empty for a column the list does not have.
    virtual CIntRect GetCellRect(int32_t row, int32_t column) const = 0;
    // Stores the text typed into the cell that was opened last (row GetEditRow, column GetSelectedColumn); a text
    // the column cannot take is dropped without a word. Called by the editor when it ends storing.
    virtual void CommitEdit(const std::string& text) = 0;

    int32_t GetEditRow() const { return m_editRow; }
    int32_t GetSelectedColumn() const { return m_selectedColumn; }
    // Amplifier channels: 4, the only count the lists are made with.
    int32_t GetChannelCount() const { return m_channelCount; }
    // Makes the cell the selected one (a press does it); nothing is told to the device.
    void SelectCell(int32_t row, int32_t column);
    // What the row's IP and MAC cells show: the device's texts, except that of a target found by one address the
    // other one reads "IP not in use" or "MAC not in use". With both valid or both invalid, both texts as given.
    std::pair<std::string, std::string> GetShownAddressTexts(int32_t row) const;

    // ---- the address texts the partner amplifiers take ----

    // Four numbers 0-255 (at most three digits each) split by ':', '.' or '-', not all zero: the texts the device
    // shows ("192:168:1:20") and the dotted form alike.
    static bool IsValidIPv4Text(const std::string& text);
    // The address of such a text with the first number in the top byte; 0.0.0.0 (which clears the address) is
    // taken too. Nothing for any other text.
    static std::optional<uint32_t> ParseIPv4Text(const std::string& text);
    // Six two-digit hex groups split by ':', '.' or '-', whatever their value: the MAC texts an edit stores (the
    // device refuses the all-zero and all-F ones itself).
    static bool MatchesMACPattern(const std::string& text);

    // CScrollableListControl
    void OnRowRenamed(int32_t row, const std::string& text) override;
    // CBaseControl
    CIntRect OnParameterChanged(const CParamAddress* address) override;

protected:
    // The IP cell (column 0) and the MAC cell (column 1) as GetShownAddressTexts gives them.
    void DrawAddressCells(CGraphics* graphics, int32_t row);
    // Adds the device's texts of the row's IP and MAC cells, which are all DrawAddressCells shows from.
    void AddAddressCellsKey(CDrawKey* key, int32_t row) const;
    // The text clipped to the cell, left-aligned and centred upright, on one line.
    void DrawCellText(CGraphics* graphics, const CIntRect& cell, const std::string& text);
    // Opens the editor over the cell grown by one pixel, with the device's text of the cell, all selected; the
    // cell becomes the edited one. False when an edit is open or the panel has no window.
    bool OpenCellEditor(int32_t row, int32_t column);
    // The value an edited IP (column 0) or MAC (column 1) cell stores under the parameter id; nothing for a text
    // the column cannot take or another column.
    std::optional<CParamValue> AddressValue(int32_t paramId, const std::string& text) const;
    // The list's device, channel and object type with the id, the row and the column.
    CParamAddress CellAddress(int32_t paramId, int32_t row, int32_t column) const;
    // Sends an edited cell's value as the user's edit (no undo step) and posts the list for repainting, since no
    // host works through a dirty list when an editor ends.
    void StoreCellValue(const CParamValue& value);
    // Whether the point lies on the scroll bar's strip while the bar is shown: presses there are the bar's.
    bool IsOnScrollBar(const CIntPoint& point) const;
    // The row rectangle's right edge less the bar: where the last cell ends.
    int32_t GetCellsRight() const;

    int32_t m_editRow = 0;
    int32_t m_channelCount = 4;
    int32_t m_selectedColumn = 0;
};
