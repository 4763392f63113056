#include "devices/wall/panel/CH8QSourceDataList.h"

#include "controls/CDrawKey.h"
#include "controls/DrawingHelpers.h"
#include "core/ParamRouting.h"
#include "devices/wall/CH8QPanes.h"
#include "devices/wall/H8QParams.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <typeinfo>

namespace {

constexpr int32_t kSourceDataInset = 2;    // 96 dpi
constexpr int32_t kSourceDataOnePixel = 1; // 96 dpi
constexpr int32_t kSourceDataColumns = 4;

// The source numbers an amplifier of four channels offers, in the order its names are tried.
constexpr int32_t kFourChannelSources[] = {0, 1, 2, 3, 8, 9, 12, 13, 14, 15, 20, 21};

std::string SourceDataLower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

CH8QSourceDataList::CH8QSourceDataList(CBaseControlPanel* parent, const CParamAddress* address, int32_t left,
                                       int32_t top, int32_t right, int32_t bottom)
    : CH8QCellList(parent, address, left, top, right, bottom)
{}

CH8QSourceDataList::~CH8QSourceDataList() = default;

int32_t CH8QSourceDataList::GetRowCount() const
{
    if (states.empty())
        return 0;
    const int32_t selected = ParamRouting::GetParamValue(CellAddress(H8Q_PARAM_SELECTED_OVK_STATE, 0, 0)).GetInt();
    // A selection past the copied states shows no rows rather than another state's.
    if (selected < 0 || std::size_t(selected) >= states.size())
        return 0;
    return int32_t(states[std::size_t(selected)].targets.size());
}

CIntRect CH8QSourceDataList::GetCellRect(int32_t row, int32_t column) const
{
    if (column < 0 || column >= kSourceDataColumns)
        return CIntRect();
    const CIntRect rowRect = CalcRowRect(row);
    // Two sixths for each address, one for the channel and one for the source; the boundaries keep clear of the
    // frame and the bar as the last cell's right edge does.
    const int32_t u = m_rect.Width() / 6;
    const int32_t shift =
        ScaleDpi(kSourceDataOnePixel) + (NeedsScrollBar() ? ScaleDpi(kScrollBarWidth) : 0) + ScaleDpi(kSourceDataInset);
    const int32_t edges[] = {m_rect.left + ScaleDpi(kSourceDataInset), m_rect.left + 2 * u - shift,
                             m_rect.left + 4 * u - shift, m_rect.left + 5 * u - shift, m_rect.right - shift};
    return CIntRect(edges[column], rowRect.top, edges[column + 1], rowRect.bottom);
}

// ---- drawing ----

void CH8QSourceDataList::DrawRow(CDC* dc, CGraphics* graphics, int32_t row)
{
    CScrollableListControl::DrawRow(dc, graphics, row);
    DrawAddressCells(graphics, row);
    for (int32_t column = 2; column < kSourceDataColumns; ++column)
        DrawCellText(graphics, GetCellRect(row, column), GetCellText(row, column));
}

bool CH8QSourceDataList::AddDrawKey(CDrawKey* key) const
{
    // A list derived from this one may draw more than the key knows of; it answers for itself.
    if (typeid(*this) != typeid(CH8QSourceDataList))
        return false;
    int32_t first = 0, last = -1;
    AddListDrawKey(key, &first, &last);
    for (int32_t row = first; row <= last; ++row) {
        AddAddressCellsKey(key, row);
        for (int32_t column = 2; column < kSourceDataColumns; ++column)
            key->AddText(GetCellText(row, column));
    }
    return true;
}

// ---- mouse ----

void CH8QSourceDataList::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                                 int32_t wheel)
{
    const bool inside = m_rect.PtInRect(*point) && IsVisible();
    switch (type) {
    case MOUSE_LBUTTONDOWN:
        if (IsOnScrollBar(*point) || IsDraggingThumb() || !inside) {
            CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
            return;
        }
        if (dirty)
            dirty->push_back(GetRedrawRect());
        {
            // Row by row, column by column: the first cell hit in a row ends that row; once a cell was hit, a
            // later row is only looked at in its first column.
            bool hit = false;
            const int32_t rows = GetRowCount();
            for (int32_t row = 0; row < rows; ++row) {
                for (int32_t column = 0; column < kSourceDataColumns; ++column) {
                    if (GetCellRect(row, column).PtInRect(*point)) {
                        SelectCell(row, column);
                        hit = true;
                        break;
                    }
                    if (hit)
                        break;
                }
            }
        }
        TakeCapture();
        return;
    case MOUSE_LBUTTONUP:
        CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
        if (dirty)
            dirty->push_back(GetRedrawRect());
        return;
    case MOUSE_LBUTTONDBLCLK: {
        if (IsOnScrollBar(*point) || !inside) {
            CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
            return;
        }
        // Every cell that holds the point: the last one wins, the lower row on a shared line.
        bool hit = false;
        const int32_t rows = GetRowCount();
        for (int32_t row = 0; row < rows; ++row) {
            for (int32_t column = 0; column < kSourceDataColumns; ++column) {
                if (GetCellRect(row, column).PtInRect(*point)) {
                    SelectCell(row, column);
                    hit = true;
                }
            }
        }
        if (hit)
            OpenCellEditor(m_selectedRow, m_selectedColumn);
        return;
    }
    default:
        CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
        return;
    }
}

// ---- storing an edit ----

void CH8QSourceDataList::CommitEdit(const std::string& text)
{
    const CParamAddress address = CellAddress(H8Q_PARAM_OVK_STATE_TARGET_DATA, m_editRow, m_selectedColumn);
    switch (m_selectedColumn) {
    case 0:
    case 1:
        if (const std::optional<CParamValue> value = AddressValue(H8Q_PARAM_OVK_STATE_TARGET_DATA, text))
            StoreCellValue(*value);
        return;
    case 2: {
        int32_t channel = 0;
        try {
            channel = std::stoi(text); // leading blanks, a sign, digits; whatever follows is ignored
        } catch (const std::logic_error&) {
            return; // no number, or not an int32
        }
        // Compared unsigned: 0 becomes the first channel, a negative number the last.
        if (uint32_t(channel) < 1u)
            channel = 1;
        if (uint32_t(channel) > uint32_t(m_channelCount))
            channel = m_channelCount;
        StoreCellValue(CParamValue(address, channel, PVT_INDEX));
        return;
    }
    case 3: {
        const std::string name = MatchSourceName(text);
        if (!name.empty())
            StoreCellValue(CParamValue(address, name));
        return;
    }
    default:
        return;
    }
}

// ---- source names ----

std::vector<std::string> CH8QSourceDataList::SourceNamesFor(int32_t channels)
{
    std::vector<std::string> names;
    if (channels == 4) {
        for (const int32_t source : kFourChannelSources)
            names.push_back(h8q::OVKSourceName(source));
    } else if (channels == 8) {
        for (int32_t source = 0; source < 24; ++source)
            names.push_back(h8q::OVKSourceName(source));
    }
    return names;
}

std::string CH8QSourceDataList::MatchSourceName(const std::string& text) const
{
    return PickSourceName(text, SourceNamesFor(m_channelCount));
}

int32_t CH8QSourceDataList::SourceNameScore(const std::string& lowerInput, const std::string& candidate)
{
    std::string left = SourceDataLower(candidate);
    int32_t score = 0;
    for (const char c : lowerInput) {
        const std::size_t at = left.find(c);
        if (at == std::string::npos)
            continue;
        left.erase(at, 1);
        ++score;
    }
    return score;
}

std::string CH8QSourceDataList::PickSourceName(const std::string& input, const std::vector<std::string>& names)
{
    const std::string lower = SourceDataLower(input);
    std::string best;
    int32_t bestScore = 0;
    for (const std::string& name : names) {
        const int32_t score = SourceNameScore(lower, name);
        if (score > bestScore) {
            bestScore = score;
            best = name;
        }
    }
    if (best.empty())
        return best;
    // The first letter names the family: the numbers are the same in both, so the result stays a listed name.
    if (lower[0] == 'a' && !best.starts_with("Analog"))
        best = "Analog" + best.substr(5);
    else if (lower[0] == 'd' && !best.starts_with("Dante"))
        best = "Dante" + best.substr(6);
    return best;
}
