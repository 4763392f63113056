/*
 * Implements the shared cell list of the partner-amplifier target lists. Every cell text is read
 * from the model at an address built from the list's own parameter, with the row as sub-index and
 * the column as extra, so the list caches nothing. The IP and MAC cells are drawn with the unused
 * address replaced by a "not in use" text. Editing runs through the shared name editor:
 * OpenCellEditor records the row, the editor's rename reaches the derived list's CommitEdit, and
 * AddressValue and StoreCellValue turn a typed text into a value and set it.
 */
#include "devices/wall/panel/CH8QCellList.h"

#include "controls/CDrawKey.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "core/ParamRouting.h"
#include "devices/wall/CH8QDevice.h"
#include "platform/Graphics.h"

#include <regex>
#include <vector>

namespace {

// Both sizes are given at 96 dpi and pass through ScaleDpi wherever they are used.
constexpr int32_t kCellListInset = 2;    // between the frame and the cells, 96 dpi
constexpr int32_t kCellListOnePixel = 1; // the frame's own line, 96 dpi
constexpr float kCellListFontPoints = 11.0f;

} // namespace

CH8QCellList::CH8QCellList(CBaseControlPanel* parent, const CParamAddress* address, int32_t left, int32_t top,
                           int32_t right, int32_t bottom)
    : CScrollableListControl(parent, address, 0, left, top, right, bottom)
{
    SetTextColour(0xFFFFFFFF);
    SetFrameColour(0xFFFFFFFF);
    SetBackgroundColour(0xFF000000);
    SetSelectionColour(kStartSelectionColour);
    m_font.Set(kCellListFontPoints, m_textColour);
}

CH8QCellList::~CH8QCellList() = default;

std::string CH8QCellList::GetCellText(int32_t row, int32_t column) const
{
    // The model is asked anew on each call, so drawing and editing always see the device's current
    // text.
    return ParamRouting::GetParamValue(CellAddress(m_address.GetParamId(), row, column)).GetText();
}

void CH8QCellList::SelectCell(int32_t row, int32_t column)
{
    m_selectedRow = row;
    m_selectedColumn = column;
}

// ---- texts ----

bool CH8QCellList::IsValidIPv4Text(const std::string& text)
{
    return ParseIPv4Text(text).value_or(0) != 0;
}

std::optional<uint32_t> CH8QCellList::ParseIPv4Text(const std::string& text)
{
    // Compiled once: the lists test every drawn row.
    static const std::regex pattern(
        "^((25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)[:.-]){3}(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)$");
    // The pattern allows one to three digits per number up to 255, with any of ':', '.' or '-'
    // between them. Separators may be mixed, as in "10.0:1-20".
    if (!std::regex_match(text, pattern))
        return std::nullopt;
    uint32_t address = 0, octet = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            octet = octet * 10 + uint32_t(c - '0');
        } else {
            address = address << 8 | octet;
            octet = 0;
        }
    }
    return address << 8 | octet;
}

bool CH8QCellList::MatchesMACPattern(const std::string& text)
{
    static const std::regex pattern("^([0-9A-Fa-f]{2}[:.-]){5}([0-9A-Fa-f]{2})$");
    return std::regex_match(text, pattern);
}

// ---- geometry ----

int32_t CH8QCellList::GetCellsRight() const
{
    // Where the cells end: left of the frame's one-pixel line, of the scroll bar while it is
    // shown, and of the inset, each scaled from 96 dpi.
    return m_rect.right - ScaleDpi(kCellListOnePixel) - (NeedsScrollBar() ? ScaleDpi(kScrollBarWidth) : 0) -
           ScaleDpi(kCellListInset);
}

bool CH8QCellList::IsOnScrollBar(const CIntPoint& point) const
{
    return NeedsScrollBar() && GetScrollBarRect().PtInRect(point);
}

CParamAddress CH8QCellList::CellAddress(int32_t paramId, int32_t row, int32_t column) const
{
    return CParamAddress(m_address.GetDeviceKey(), m_address.GetChannel(), m_address.GetObjectType(), paramId, row,
                         column);
}

// ---- drawing ----

void CH8QCellList::DrawCellText(CGraphics* graphics, const CIntRect& cell, const std::string& text)
{
    Gdiplus::Graphics* g = graphics->Get();
    // The graphics state is saved so that the clip set for this cell is undone afterwards. Without
    // the restore, the next cell would be drawn inside this one's clip.
    const Gdiplus::GraphicsState state = g->Save();
    graphics->Check(g->SetClip(ToRectF(cell), Gdiplus::CombineModeIntersect));
    DrawTextInRect(graphics, &cell, m_font.face, unsigned(m_font.size / 100), text, TEXT_LEFT, &m_textColour);
    graphics->Check(g->Restore(state));
}

std::pair<std::string, std::string> CH8QCellList::GetShownAddressTexts(int32_t row) const
{
    std::string mac = GetCellText(row, 1);
    std::string ip = GetCellText(row, 0);
    // The device keeps one of the two addresses; the unused one says so rather than showing zeros.
    const bool macValid = CH8QDevice::IsValidMACText(mac);
    const bool ipValid = IsValidIPv4Text(ip);
    // A row keeps both texts as given when both are valid or both are invalid. Only a lone valid
    // address hides the other.
    if (!macValid && ipValid)
        mac = kMACNotInUse;
    else if (macValid && !ipValid)
        ip = kIPNotInUse;
    return {ip, mac};
}

void CH8QCellList::DrawAddressCells(CGraphics* graphics, int32_t row)
{
    const auto [ip, mac] = GetShownAddressTexts(row);
    DrawCellText(graphics, GetCellRect(row, 0), ip);
    DrawCellText(graphics, GetCellRect(row, 1), mac);
}

void CH8QCellList::AddAddressCellsKey(CDrawKey* key, int32_t row) const
{
    // The shown texts follow from these two alone (which of them is valid decides the "not in use" one).
    key->AddText(GetCellText(row, 0)).AddText(GetCellText(row, 1));
}

// ---- editing ----

bool CH8QCellList::OpenCellEditor(int32_t row, int32_t column)
{
    CListNameEdit& editor = GetNameEditor();
    // Only one edit may be open at a time; a second open is refused without touching m_editRow.
    if (editor.IsOpen())
        return false;
    CIntRect over = GetCellRect(row, column);
    // Grown by one pixel on every side so that the editor covers the cell's frame.
    over.Inflate(1, 1, 1, 1);
    // Only the row is recorded here. The column that AddressValue reads is m_selectedColumn, set
    // by SelectCell, so the cell must be selected before it is opened.
    m_editRow = row;
    return editor.Open(this, row, over, GetCellText(row, column));
}

void CH8QCellList::OnRowRenamed(int32_t, const std::string& text)
{
    // The row argument is ignored; the row that counts is m_editRow, recorded when the editor
    // opened.
    CommitEdit(text);
}

std::optional<CParamValue> CH8QCellList::AddressValue(int32_t paramId, const std::string& text) const
{
    // The address is built from the recorded edit row and the selected column, not from any
    // argument.
    const CParamAddress address = CellAddress(paramId, m_editRow, m_selectedColumn);
    if (m_selectedColumn == 0) {
        const std::optional<uint32_t> ip = ParseIPv4Text(text);
        if (!ip)
            return std::nullopt;
        // The unsigned address is stored as a signed word. An address whose first number is above
        // 127 therefore becomes a negative value with the same bits.
        return CParamValue(address, int32_t(*ip), PVT_IPV4);
    }
    // A MAC text is stored as typed, separators included, once it matches the pattern.
    if (m_selectedColumn == 1 && MatchesMACPattern(text))
        return CParamValue(address, text);
    return std::nullopt;
}

void CH8QCellList::StoreCellValue(const CParamValue& value)
{
    std::vector<CIntRect> dirty;
    // The change is marked as the panel's own, and the areas it dirtied are collected into the
    // vector. The list's own rectangle is then added so that the edited cell is repainted too.
    ParamRouting::SetParamValue(value, CParamChange::FromPanel(m_parent, &dirty));
    dirty.push_back(GetRedrawRect());
    ParamRouting::PostPanelRepaint(m_parent, dirty);
}

CIntRect CH8QCellList::OnParameterChanged(const CParamAddress* address)
{
    // A hidden list, a null address or a parameter whose value has no type asks for no repaint and
    // gets an empty rectangle.
    if (!IsVisible() || address == nullptr || ParamRouting::GetParamValue(*address).GetType() == PVT_NONE)
        return CIntRect();
    return GetRedrawRect();
}
