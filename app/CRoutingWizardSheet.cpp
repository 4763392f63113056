/*
 * Builds one modal sheet out of three page templates. ComposeTemplate stacks the routing, linking
 * and crossover pages into a single template, shifts their controls below a row of page buttons
 * and tags each control with its page in the style's top byte. The constructor reads the tags back
 * into m_pageOf, and a control is shown only when m_wanted allows it and its page is the active
 * one. Mode, link masks and crossover values are edited in members and reach the target only in
 * OnOK, through ApplyWizardResult.
 */
#include "app/CRoutingWizardSheet.h"

#include "comm/CDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kPageButtonHeight = 14;
constexpr int kPageTop = 22; // dialog units above each page's own controls
constexpr int kPageLeft = 7;
constexpr std::size_t kOutputBytes = kRoutingLinkOutputs;

struct FilterType {
    const char* text;
    std::int32_t code;
};
// Each entry pairs a list text with the code stored as item data, so selections are matched by
// code, not by position.
constexpr FilterType kFilterTypes[] = {
    {"6dB First Order", 100},     {"12dB Bessel", 101},      {"12dB Butterworth", 102}, {"12dB Linkwitz-Riley", 103},
    {"18dB Bessel", 104},         {"18dB Butterworth", 105}, {"24dB Bessel", 106},      {"24dB Butterworth", 107},
    {"24dB Linkwitz-Riley", 108}, {"48dB Bessel", 109},      {"48dB Butterworth", 110}, {"48dB Linkwitz-Riley", 111},
};

std::string Format(const char* format, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The number a text starts with (blanks skipped, an optional sign, digits and one decimal point), and where it
// ends; 0 when the text starts with no number. Independent of the locale.
float LeadingNumber(const std::string& text, std::size_t from, std::size_t* end = nullptr)
{
    std::size_t i = from;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    double value = 0;
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i++] - '0');
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            value += (text[i++] - '0') * scale;
            scale /= 10;
            digits = true;
        }
    }
    // With no digit at all, even after a point, end stays at from. Example: "-.5" reads -0.5 and
    // ends after the 5, while "abc" or "." gives 0 with end = from.
    if (end)
        *end = digits ? i : from;
    return float(negative ? -value : value);
}

std::int32_t Truncate(float value)
{
    // Beyond every clamp below, and safe to convert.
    return std::int32_t(std::clamp(value, -1.0e9f, 1.0e9f));
}

} // namespace

CRoutingWizardSheet::CRoutingWizardSheet(IRoutingWizardTarget& target, CWnd* parent)
    : CDialog(ComposeTemplate(target.GetLinkingPageTemplate()), parent),
      m_target(target),
      m_inputs(std::clamp(target.GetWizardInputCount(), 0, 8)),
      m_links(target.GetWizardLinks()),
      m_mode(target.GetRoutingMode())
{
    for (const CDialogControlTemplate& control : GetTemplate().controls) {
        // Controls without an id can't be looked up, so ShowItem and ApplyVisibility never touch
        // them.
        if (control.id < 0)
            continue;
        // The frame controls get page -1 and are always shown. Every other control decodes the tag
        // ComposeTemplate put in: a crossover control carries 3 in the top byte and lands on page
        // 2.
        const int page = control.id == IDOK || control.id == IDCANCEL || control.id == IDC_PAGE_ROUTING ||
                                 control.id == IDC_PAGE_LINKING || control.id == IDC_PAGE_CROSSOVER
                             ? -1
                             : int(control.style >> 24) - 1;
        m_pageOf[control.id] = page;
        // Every tagged control starts out wanted. The Init and SetActive methods narrow this down.
        m_wanted[control.id] = true;
    }
}

int CRoutingWizardSheet::Run(IRoutingWizardTarget& target)
{
    target.SetRoutingEdit(true);
    int result = IDCANCEL;
    {
        // The inner scope destroys the sheet before routing-edit mode is switched off.
        CRoutingWizardSheet sheet(target);
        result = sheet.DoModal();
    }
    target.SetRoutingEdit(false);
    return result;
}

CDialogTemplate CRoutingWizardSheet::ComposeTemplate(std::uint32_t linkingPage)
{
    CDialogTemplate sheet;
    sheet.id = kRoutingPage;
    sheet.caption = "Routing Wizard";
    // The linking page is the one template the target chooses.
    const std::uint32_t pages[] = {kRoutingPage, linkingPage, kCrossoverPage};
    // The sheet is as large as its largest page.
    int pageWidth = 220;
    int pageHeight = 280;
    for (std::uint32_t page : pages)
        if (auto pageTemplate = CDialogTemplate::Load(page)) {
            pageWidth = std::max(pageWidth, pageTemplate->width);
            pageHeight = std::max(pageHeight, pageTemplate->height);
        }
    sheet.width = pageWidth + 2 * kPageLeft;
    // Example: a largest page of 300 by 250 gives 314 by 326. The height never drops below 280,
    // and 22 above plus 24 below are added.
    sheet.height = kPageTop + pageHeight + 24;
    const char* titles[] = {"Routing", "Linking", "Crossover"};
    const int buttons[] = {IDC_PAGE_ROUTING, IDC_PAGE_LINKING, IDC_PAGE_CROSSOVER};
    for (int page = 0; page < 3; ++page) {
        CDialogControlTemplate button;
        button.id = buttons[page];
        button.kind = DialogControlKind::Button;
        button.text = titles[page];
        // Page buttons are 50 units wide and 52 apart, in one row at the top.
        button.rect = {kPageLeft + 52 * page, 4, kPageLeft + 52 * page + 50, 4 + kPageButtonHeight};
        sheet.controls.push_back(button);
    }
    for (int page = 0; page < 3; ++page) {
        auto pageTemplate = CDialogTemplate::Load(pages[page]);
        // A page whose template fails to load adds no controls, but its button stays.
        if (!pageTemplate)
            continue;
        for (CDialogControlTemplate control : pageTemplate->controls) {
            // Both the routing and the crossover page carry IDC_RESET. The crossover copy is
            // renamed so the two checkboxes get distinct ids and OnCommand can tell them apart.
            if (page == 2 && control.id == IDC_RESET)
                control.id = IDC_XOVER_RESET;
            control.rect.left += kPageLeft;
            control.rect.right += kPageLeft;
            control.rect.top += kPageTop;
            control.rect.bottom += kPageTop;
            // The page travels in the style's top byte, which no style flag uses.
            control.style |= std::uint32_t(page + 1) << 24;
            sheet.controls.push_back(control);
        }
    }
    const int bottom = sheet.height - 20;
    CDialogControlTemplate ok;
    ok.id = IDOK;
    ok.kind = DialogControlKind::Button;
    ok.text = "OK";
    // OK and Cancel sit 20 units above the bottom, aligned right. For a width of 314, OK spans
    // 200–250 and Cancel 257–307.
    ok.rect = {sheet.width - 114, bottom, sheet.width - 64, bottom + 14};
    sheet.controls.push_back(ok);
    CDialogControlTemplate cancel = ok;
    cancel.id = IDCANCEL;
    cancel.text = "Cancel";
    cancel.rect = {sheet.width - 57, bottom, sheet.width - 7, bottom + 14};
    sheet.controls.push_back(cancel);
    return sheet;
}

int CRoutingWizardSheet::GetPageCount() const
{
    return m_hasCrossoverPage ? 3 : 2;
}

bool CRoutingWizardSheet::HaveLinksChanged() const
{
    return m_links != m_target.GetWizardLinks();
}

RoutingLinkMasks CRoutingWizardSheet::GetLinkMasks() const
{
    // Entries 0–3 take the first four input bytes, and entries 4–11 take the eight output bytes
    // from offset kOutputBytes. Input bytes 4–7 are not carried.
    RoutingLinkMasks masks{};
    for (std::size_t k = 0; k < 4; ++k)
        masks[k] = m_links[k];
    for (std::size_t k = 0; k < 8; ++k)
        masks[4 + k] = m_links[kOutputBytes + k];
    return masks;
}

bool CRoutingWizardSheet::PreTranslateMessage(UINT message, UINT virtualKey, UINT flags)
{
    // Enter and Escape are swallowed, so the sheet closes only through its OK and Cancel buttons.
    if (message == WM_KEYDOWN && (virtualKey == VK_RETURN || virtualKey == VK_ESCAPE))
        return true;
    return CDialog::PreTranslateMessage(message, virtualKey, flags);
}

bool CRoutingWizardSheet::OnInitDialog()
{
    // Order matters. The crossover flag is needed before visibility is applied, and the filter
    // lists must be filled before CrossoverSetActive selects in them. ShowPage(0) then applies
    // visibility once for everything.
    m_hasCrossoverPage = BandCount() > 0;
    InitRoutingPage();
    InitCrossoverPage();
    CrossoverSetActive();
    ShowPage(0);
    return true;
}

void CRoutingWizardSheet::ShowItem(int id, bool show)
{
    // The wish is kept even for a control on a hidden page, so ApplyVisibility can show it when
    // its page becomes active. Ids with no known page are shown as asked.
    m_wanted[id] = show;
    auto page = m_pageOf.find(id);
    ShowDlgItem(id, show && (page == m_pageOf.end() || page->second < 0 || page->second == m_activePage));
}

void CRoutingWizardSheet::ApplyVisibility()
{
    for (const auto& [id, page] : m_pageOf)
        ShowDlgItem(id, m_wanted[id] && (page < 0 || page == m_activePage));
    // The crossover page button follows whether the current mode has bands, whatever page is
    // active.
    ShowDlgItem(IDC_PAGE_CROSSOVER, m_hasCrossoverPage);
}

void CRoutingWizardSheet::ShowPage(int page)
{
    // A switch to the crossover page is ignored while the mode has no bands.
    if (page == 2 && !m_hasCrossoverPage)
        return;
    m_activePage = page;
    switch (page) {
    case 0:
        // Re-checked from m_reset because the crossover page's reset box writes the same flag.
        CheckDlgButton(IDC_RESET, m_reset ? BST_CHECKED : BST_UNCHECKED);
        break;
    case 1:
        LinkingSetActive();
        break;
    case 2:
        CrossoverSetActive();
        break;
    default:
        break;
    }
    ApplyVisibility();
}

void CRoutingWizardSheet::OnCommand(int id, UINT code)
{
    // Only clicks are handled here. Every command still goes on to the base afterwards, so OK and
    // Cancel reach their normal handling.
    if (code == BN_CLICKED) {
        if (id == IDC_PAGE_ROUTING || id == IDC_PAGE_LINKING || id == IDC_PAGE_CROSSOVER)
            ShowPage(id == IDC_PAGE_ROUTING ? 0 : id == IDC_PAGE_LINKING ? 1 : 2);
        else if (id >= IDC_MODE_FIRST && id <= IDC_MODE_FIRST + 7)
            OnModeClicked();
        else if (id == IDC_RESET)
            m_reset = IsDlgButtonChecked(IDC_RESET) == BST_CHECKED;
        else if (id == IDC_XOVER_RESET)
            m_reset = IsDlgButtonChecked(IDC_XOVER_RESET) == BST_CHECKED;
        else if (id == IDC_APPLY_CROSSOVER)
            m_applyCrossover = IsDlgButtonChecked(IDC_APPLY_CROSSOVER) == BST_CHECKED;
        else if (id >= IDC_INPUT_CELL && id < IDC_INPUT_CELL + 8 * m_inputs)
            OnLinkClicked(IDC_INPUT_CELL, 0, m_inputs, id);
        else if (id >= IDC_OUTPUT_CELL && id < IDC_OUTPUT_CELL + 64)
            OnLinkClicked(IDC_OUTPUT_CELL, kOutputBytes, 8, id);
        else if (id == IDC_RESET_INPUT_LINKS || id == IDC_RESET_OUTPUT_LINKS) {
            // Resetting unlinks every row: row k keeps only its own bit, so for example row 2 gets
            // 4.
            const bool inputs = id == IDC_RESET_INPUT_LINKS;
            for (int k = 0; k < (inputs ? m_inputs : 8); ++k)
                m_links[(inputs ? 0 : kOutputBytes) + std::size_t(k)] = std::uint8_t(1u << k);
            RefreshCheckBoxes();
        }
    }
    CDialog::OnCommand(id, code);
}

// ---- routing page ----

void CRoutingWizardSheet::InitRoutingPage()
{
    for (int mode = 0; mode < 8; ++mode)
        ShowItem(IDC_MODE_FIRST + mode, m_target.IsRoutingModeOffered(mode));
    // The current mode is clamped to the eight radio buttons before one is checked.
    CheckRadioButton(IDC_MODE_FIRST, IDC_MODE_FIRST + 7, IDC_MODE_FIRST + std::clamp(m_mode, 0, 7));
    // Auto-naming always starts unchecked; OnOK reads it once.
    CheckDlgButton(IDC_AUTO_NAMES, BST_UNCHECKED);
    CheckDlgButton(IDC_RESET, m_reset ? BST_CHECKED : BST_UNCHECKED);
}

void CRoutingWizardSheet::OnModeClicked()
{
    const int checked = GetCheckedRadioButton(IDC_MODE_FIRST, IDC_MODE_FIRST + 7);
    // GetCheckedRadioButton gives 0 when none is checked, which counts as mode 0.
    const std::int32_t mode = checked == 0 ? 0 : checked - IDC_MODE_FIRST;
    // Links go back to the new mode's defaults only on a real change, so clicking the current mode
    // keeps edited links.
    if (mode != m_mode) {
        m_mode = mode;
        m_links = DefaultLinks(mode, m_links);
    }
    // A new mode can add or remove the crossover page.
    m_hasCrossoverPage = BandCount() > 0;
    ApplyVisibility();
}

RoutingLinkBytes CRoutingWizardSheet::DefaultLinks(std::int32_t mode, const RoutingLinkBytes& links)
{
    // Starts from the given links, so a mode without a case, and any byte a case doesn't write,
    // comes back unchanged.
    RoutingLinkBytes m = links;
    auto set = [&m](std::initializer_list<int> values, std::size_t first) {
        for (int v : values)
            m[first++] = std::uint8_t(v);
    };
    switch (mode) {
    case 2:
        set({1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128}, 0);
        break;
    case 3:
        set({3, 3, 4, 8, 16, 32, 64, 128, 17, 34, 68, 136, 17, 34, 68, 136}, 0);
        break;
    case 4:
        set({1, 2, 4, 8, 16, 32, 64, 128, 85, 170, 85, 170, 85, 170, 85, 170}, 0);
        break;
    case 5:
    case 6:
        set({3, 3, 4, 8, 16, 32, 64, 128, 9, 18, 36, 9, 18, 36, 64, 128}, 0);
        break;
    case 7:
        // Outputs 7 and 8 keep their links.
        set({3, 3, 4, 8, 16, 32, 64, 128, 5, 10, 5, 10, 16, 32}, 0);
        break;
    default:
        break;
    }
    return m;
}

RoutingLinkMasks CRoutingWizardSheet::DefaultLinks(std::int32_t mode, const RoutingLinkMasks& masks)
{
    // Spreads the 12 masks into the byte layout used by the other overload and gathers them back,
    // mirroring GetLinkMasks. Input bytes 4–7 start at 0 and are dropped afterwards.
    RoutingLinkBytes links{};
    for (std::size_t k = 0; k < 4; ++k)
        links[k] = masks[k];
    for (std::size_t k = 0; k < 8; ++k)
        links[kOutputBytes + k] = masks[4 + k];
    links = DefaultLinks(mode, links);
    RoutingLinkMasks result{};
    for (std::size_t k = 0; k < 4; ++k)
        result[k] = links[k];
    for (std::size_t k = 0; k < 8; ++k)
        result[4 + k] = links[kOutputBytes + k];
    return result;
}

// ---- linking page ----

void CRoutingWizardSheet::LinkingSetActive()
{
    // Within the input count, only cells with column ≥ row are shown.
    for (int r = 0; r < m_inputs; ++r)
        for (int c = 0; c < m_inputs; ++c)
            ShowItem(IDC_INPUT_CELL + 8 * r + c, c >= r);
    const int outputs = m_target.GetWizardDevice().GetOutputCount();
    // Output cells need both indices below the device's output count. Example: with 4 outputs, 10
    // cells show (4 + 3 + 2 + 1).
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c)
            ShowItem(IDC_OUTPUT_CELL + 8 * r + c, c < outputs && r < outputs && c >= r);
        ShowItem(IDC_OUTPUT_LABEL + r, r < outputs);
        ShowItem(IDC_OUTPUT_HEADING + r, r < outputs);
    }
    RefreshCheckBoxes();
}

void CRoutingWizardSheet::RefreshCheckBoxes()
{
    auto refresh = [this](int firstCell, std::size_t first, int count) {
        for (int r = 0; r < count; ++r) {
            // Each row's byte is a bit mask of the rows it is linked with; bit c checks column c.
            const unsigned mask = m_links[first + std::size_t(r)];
            // A row is editable only when no lower row is in its group. Example: masks 0b011,
            // 0b011, 0b100 leave rows 0 and 2 enabled and row 1 disabled.
            const bool firstOfGroup = (mask & ((1u << r) - 1)) == 0;
            for (int c = 0; c < count; ++c) {
                const int id = firstCell + 8 * r + c;
                CheckDlgButton(id, (mask >> c) & 1u ? BST_CHECKED : BST_UNCHECKED);
                EnableDlgItem(id, firstOfGroup);
            }
        }
    };
    refresh(IDC_INPUT_CELL, 0, m_inputs);
    refresh(IDC_OUTPUT_CELL, kOutputBytes, 8);
}

void CRoutingWizardSheet::OnLinkClicked(int firstCell, std::size_t first, int count, int id)
{
    // Example: id = firstCell + 8 * 1 + 2 is row 1, column 2.
    const int r = (id - firstCell) / 8;
    const int c = (id - firstCell) % 8;
    if (r >= count || c >= count)
        return;
    auto mask = [this, first](int k) -> std::uint8_t& { return m_links[first + std::size_t(k)]; };
    // A click on the diagonal changes nothing, and the refresh below puts its box back.
    if (r != c) {
        if (IsDlgButtonChecked(id) == BST_CHECKED) {
            // Checking merges groups. Example: masks 0b001 and 0b100 clicked at (0, 2) become
            // 0b101 for both row 0 and row 2.
            mask(r) = std::uint8_t(mask(r) | mask(c));
            const std::uint8_t group = mask(r);
            for (int k = 0; k < count; ++k)
                if ((group >> k) & 1u)
                    mask(k) = group;
        } else {
            // Unchecking splits c out. Example: with rows 0–2 all at 0b111, unchecking (0, 2)
            // leaves rows 0 and 1 at 0b011 and row 2 alone at 0b100.
            mask(r) = std::uint8_t(mask(r) & ~(1u << c));
            for (int k = 0; k < count; ++k) {
                if (!((mask(k) >> c) & 1u))
                    continue;
                mask(k) = k == c ? std::uint8_t(1u << k) : std::uint8_t(mask(k) & ~(1u << c));
            }
        }
    }
    RefreshCheckBoxes();
}

// ---- crossover page ----

int CRoutingWizardSheet::BandCount() const
{
    // A count above 0 means the mode has a crossover page.
    return CRoutingWizardData::BandsOfMode(m_mode);
}

void CRoutingWizardSheet::InitCrossoverPage()
{
    // Lists only as many filter types as the target reports, and never more than the table holds.
    const int types = std::clamp(m_target.GetFilterTypeCount(), 0, int(std::size(kFilterTypes)));
    for (int point = 0; point < CRoutingWizardData::kPoints; ++point) {
        const int list = IDC_FILTER_TYPE + point;
        ResetContent(list);
        for (int t = 0; t < types; ++t) {
            const int index = AddString(list, kFilterTypes[t].text);
            SetItemData(list, index, std::uintptr_t(kFilterTypes[t].code));
        }
    }
}

void CRoutingWizardSheet::CrossoverSetActive()
{
    for (int point = 0; point < CRoutingWizardData::kPoints; ++point) {
        const int list = IDC_FILTER_TYPE + point;
        // A stored type with no matching code leaves the list's selection as it was.
        for (int i = 0; i < GetCount(list); ++i)
            if (std::int32_t(GetItemData(list, i)) == m_data.FilterType(point))
                SetCurSel(list, i);
    }
    const int bands = BandCount();
    if (bands > 0) {
        static const char* const bandNames[3][4] = {
            {"LF", "HF", "", ""}, {"LF", "MF", "HF", ""}, {"LF", "LMF", "HMF", "HF"}};
        static const char* const pointNames[3][5] = {{"HPF", "LF/HF Xover", "LPF", "", ""},
                                                     {"HPF", "LF/MF Xover", "MF/HF Xover", "LPF", ""},
                                                     {"HPF", "LF/LMF Xover", "LMF/HMF Xover", "HMF/HF Xover", "LPF"}};
        for (int b = 0; b < CRoutingWizardData::kBands; ++b) {
            const bool shown = b < bands;
            if (shown)
                SetDlgItemText(IDC_BAND_LABEL + b, bandNames[bands - 2][b]);
            for (int id : {IDC_BAND_LABEL + b, IDC_DELAY + b, IDC_GAIN + b, IDC_LIMITER + b, 1241 + b, 1253 + b,
                           1257 + b, 1233 + b, 1261 + b, 1265 + b})
                ShowItem(id, shown);
        }
        for (int p = 0; p < CRoutingWizardData::kPoints; ++p) {
            // A mode with n bands shows n + 1 points. Example: 3 bands show HPF, LF/MF Xover,
            // MF/HF Xover and LPF.
            const bool shown = p <= bands;
            if (shown)
                SetDlgItemText(IDC_POINT_LABEL + p, pointNames[bands - 2][p]);
            for (int id : {IDC_POINT_LABEL + p, IDC_FREQUENCY + p, 1228 + p, IDC_FILTER_TYPE + p})
                ShowItem(id, shown);
        }
        // Values are written for every band and point, hidden ones too.
        for (int b = 0; b < CRoutingWizardData::kBands; ++b) {
            SetDlgItemText(IDC_DELAY + b, FormatDelay(m_data.Delay(b)));
            SetDlgItemText(IDC_GAIN + b, FormatGain(m_data.Gain(b)));
            SetDlgItemText(IDC_LIMITER + b, FormatGain(m_data.Limiter(b)));
        }
        for (int p = 0; p < CRoutingWizardData::kPoints; ++p)
            SetDlgItemText(IDC_FREQUENCY + p, FormatFrequency(m_data.Frequency(p), m_target.ShowsLowestPointAsOut()));
    }
    // These checkboxes are set even for a mode without bands.
    CheckDlgButton(IDC_XOVER_RESET, m_reset ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_APPLY_CROSSOVER, m_applyCrossover ? BST_CHECKED : BST_UNCHECKED);
}

void CRoutingWizardSheet::ReadValues()
{
    // The limiter ceiling, in hundredths, depends on the device group.
    const std::int32_t ceiling = m_target.GetWizardDevice().IsModelGroupC() ? 1400 : 2200;
    auto& v = m_data.values;
    for (int b = 0; b < CRoutingWizardData::kBands; ++b) {
        v[std::size_t(CRoutingWizardData::kDelay + b)] = ParseDelay(GetDlgItemText(IDC_DELAY + b));
        v[std::size_t(CRoutingWizardData::kGain + b)] = ParseGain(GetDlgItemText(IDC_GAIN + b));
        v[std::size_t(CRoutingWizardData::kLimiter + b)] = ParseLimiter(GetDlgItemText(IDC_LIMITER + b), ceiling);
    }
    for (int p = 0; p < CRoutingWizardData::kPoints; ++p) {
        v[std::size_t(CRoutingWizardData::kFrequency + p)] = ParseFrequency(GetDlgItemText(IDC_FREQUENCY + p));
        const int list = IDC_FILTER_TYPE + p;
        // Without a selection, the stored filter type is kept.
        if (const int selected = GetCurSel(list); selected >= 0)
            v[std::size_t(CRoutingWizardData::kFilterType + p)] = std::int32_t(GetItemData(list, selected));
    }
}

std::string CRoutingWizardSheet::FormatDelay(std::int32_t microseconds)
{
    // Zero gets two decimals instead of three.
    if (microseconds == 0)
        return "0.00";
    const double ms = microseconds / 1000.0;
    // Larger delays get fewer decimals. Example: 5000 µs gives 5.000, 25000 gives 25.00 and 150000
    // gives 150.0.
    return Format(ms < 9.99 ? "%.3f" : ms < 99.99 ? "%.2f" : "%.1f", ms);
}

std::string CRoutingWizardSheet::FormatGain(std::int32_t hundredths)
{
    return hundredths == 0 ? "0.0" : Format("%.1f", hundredths / 100.0);
}

std::string CRoutingWizardSheet::FormatFrequency(std::int32_t hundredthsHz, bool lowestAsOut)
{
    // When the target asks for it, any value of 10 Hz or less shows as Out.
    if (lowestAsOut && hundredthsHz <= 1000)
        return "Out";
    const double hz = hundredthsHz / 100.0;
    // Up to 100 Hz one decimal, above that none. Example: 5000 gives 50.0, and 250000 gives 2500.
    return Format(hz <= 100 ? "%.1f" : "%3.f", hz);
}

std::int32_t CRoutingWizardSheet::ParseDelay(const std::string& text)
{
    // The sign is dropped, and milliseconds become microseconds capped at 1300 ms. Example: "2.5"
    // and "-2.5" both give 2500.
    return std::min(Truncate(std::fabs(LeadingNumber(text, 0)) * 1000.0f), 1300000);
}

std::int32_t CRoutingWizardSheet::ParseGain(const std::string& text)
{
    // Hundredths clamped to -3000..1500. Example: "2.5" gives 250 and "20" gives 1500.
    return std::clamp(Truncate(LeadingNumber(text, 0) * 100.0f), -3000, 1500);
}

std::int32_t CRoutingWizardSheet::ParseLimiter(const std::string& text, std::int32_t ceiling)
{
    return std::clamp(Truncate(LeadingNumber(text, 0) * 100.0f), -3000, ceiling);
}

std::int32_t CRoutingWizardSheet::ParseFrequency(const std::string& text)
{
    std::size_t end = 0;
    float hz = LeadingNumber(text, 0, &end);
    if (end < text.size() && (text[end] == 'k' || text[end] == 'K')) {
        // "1k5" and "1k 5" both mean 1.5 kHz: the blank after the k, or else the k, stands for the decimal point.
        const std::size_t point = end + 1 < text.size() && text[end + 1] == ' ' ? end + 1 : end;
        std::string fraction = text.substr(point);
        fraction[0] = '.';
        // A bare "2k" leaves ".", which reads as 0, so it gives 2000 Hz. "1.5k" is handled the
        // same way.
        hz = (hz + LeadingNumber(fraction, 0)) * 1000.0f;
    }
    // Stored in hundredths of a hertz within 20 Hz to 20 kHz. Text without a number gives 2000.
    return std::clamp(Truncate(hz * 100.0f), 2000, 2000000);
}

void CRoutingWizardSheet::OnOK()
{
    // Crossover or reset requests count as changes by themselves, even when mode and links are as
    // they were.
    const bool changed = m_target.GetRoutingMode() != m_mode || HaveLinksChanged() || m_applyCrossover || m_reset;
    if (changed) {
        // The edit boxes are read only when crossover values will be applied.
        if (m_applyCrossover)
            ReadValues();
        m_target.ApplyWizardResult(m_mode, m_links, m_data, m_applyCrossover, m_reset);
    }
    // Auto-naming runs after the result is applied, and even when nothing else changed.
    if (IsDlgButtonChecked(IDC_AUTO_NAMES) == BST_CHECKED)
        m_target.NameChannelsForRoutingMode();
    // Ends directly with IDOK instead of calling the base OnOK.
    EndDialog(IDOK);
}
