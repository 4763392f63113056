// The H8Q's writes that take what the panel's editor lists select: adding the entry a list offers, removing or
// moving the entry at a list's selected row, adding and removing source states, and the entries of the selected
// timed preset. The panel only tells the device what its lists select (EditorRows); the device edits its panes by
// the rules both wall controllers share and asks the panel to refill its lists. A row outside its list, an
// offered entry that is missing, or a pane of another kind changes nothing.
#include "devices/wall/CH8QDevice.h"

#include "core/IFamilyHost.h"
#include "devices/wall/CH8QPanes.h"
#include "devices/wall/H8QParams.h"
#include "devices/wall/WallPageEditing.h"

namespace {

// A timed preset's message: 84 bytes and 10 for each preset it recalls.
constexpr std::int32_t kH8QTimedHead = 84;
constexpr std::int32_t kH8QTimedEntryBytes = 10;

template <class List>
bool IsH8QListRow(const List& list, std::int32_t row)
{
    // A negative row and a row at or past the end are both outside the list.
    return row >= 0 && std::size_t(row) < list.size();
}

template <class List>
void EraseH8QRow(List& list, std::int32_t row)
{
    // A row outside the list erases nothing.
    if (IsH8QListRow(list, row))
        list.erase(list.begin() + row);
}

} // namespace

bool CH8QDevice::SetListValue(const CParamValue& value)
{
    const CParamAddress& a = value.GetAddress();
    const std::int32_t id = a.GetParamId();
    // At most one of these casts succeeds, and with no page selected all are null, so each case
    // below does nothing unless the selected pane is of its kind.
    CRemoteControlItemData* selected = GetSelectedPane();
    auto* presetPane = dynamic_cast<CH8QPresetRecallItemData*>(selected);
    auto* gainPane = dynamic_cast<CH8QGainChangeItemData*>(selected);
    auto* routingPane = dynamic_cast<CH8QRoutingChangeItemData*>(selected);
    auto* sourcePane = dynamic_cast<CH8QSourceSelectItemData*>(selected);
    auto* ovkGainPane = dynamic_cast<CH8QOVKGainChangeItemData*>(selected);
    auto* ovkSourcePane = dynamic_cast<CH8QOVKSourceSelectItemData*>(selected);
    // The follow-ups: the panel's lists refilled, its window repainted, the pane sent.
    auto refreshAndSend = [this] {
        UpdatePanel();
        RefreshPanelWindow();
        SendSelectedPane();
    };
    // True, after a warning, a repaint and a resend, when the pane is already over the page
    // budget. The lists are not refilled, because nothing changed.
    auto sourcePaneFull = [&](const char* warning) {
        if (GetSourceSelectPaneSize(sourcePane) <= wall_editing::kPageBudget)
            return false;
        ShowWarning(0, warning);
        RefreshPanelWindow();
        SendSelectedPane();
        return true;
    };

    switch (id) {
    case WALL_PARAM_ADD_PRESET:
        if (!presetPane)
            return true;
        if (m_rows.offeredPreset) {
            if (wall_editing::PresetPageFull(presetPane->presets.size())) {
                // The lists stay as they are: nothing changed.
                ShowWarning(0, "Page contains too many presets, cannot add preset");
                RefreshPanelWindow();
                SendSelectedPane();
                return true;
            }
            // One preset of a device at most: a second one would be offered to the controller as the first.
            if (!wall_editing::OfferedPresets(presetPane->presets, {*m_rows.offeredPreset}).empty())
                presetPane->presets.push_back(*m_rows.offeredPreset);
        }
        refreshAndSend();
        return true;
    case WALL_PARAM_REMOVE_PRESET:
        if (presetPane) {
            // A selected row outside the list removes nothing, but the lists are still refilled
            // and the pane sent.
            EraseH8QRow(presetPane->presets, m_rows.presets);
            refreshAndSend();
        }
        return true;
    case WALL_PARAM_ADD_GAIN:
        if (!gainPane)
            return true;
        if (m_rows.offeredGain) {
            if (wall_editing::GainPageFull(gainPane->targets.size())) {
                ShowWarning(0, "Page contains too many gains, cannot add gain");
            } else {
                gainPane->targets.push_back(*m_rows.offeredGain);
                // After the add, a pane with a matrix target has its maximum and minimum lowered
                // for crosspoints.
                if (gainPane->HasMatrixTarget())
                    wall_editing::LowerForCrosspoint(gainPane->maximum, gainPane->minimum);
            }
        }
        refreshAndSend();
        return true;
    case WALL_PARAM_REMOVE_GAIN:
        if (gainPane) {
            EraseH8QRow(gainPane->targets, m_rows.gains);
            refreshAndSend();
        }
        return true;
    case WALL_PARAM_MOVE_GAIN: {
        const std::int32_t to = value.GetInt();
        // The move must come from the page's gain list, and both the selected row and the target
        // row must lie within it.
        if (!gainPane || a.GetSubIndex() != WALL_PARAM_PAGE_GAINS || !IsH8QListRow(gainPane->targets, m_rows.gains) ||
            !IsH8QListRow(gainPane->targets, to))
            return true;
        const CItemTarget moved = gainPane->targets[std::size_t(m_rows.gains)];
        gainPane->targets.erase(gainPane->targets.begin() + m_rows.gains);
        // The target is removed and then inserted at the new row: moving row 0 to 2 in A B C gives
        // B C A. The selected row is not moved with it.
        gainPane->targets.insert(gainPane->targets.begin() + to, moved);
        SendSelectedPane();
        UpdatePanel();
        RefreshPanelWindow();
        return true;
    }
    case WALL_PARAM_ADD_MUTE:
        if (!routingPane)
            return true;
        if (m_rows.offeredMute) {
            if (wall_editing::RoutingPageFull(routingPane->targets.size()))
                ShowWarning(0, "Page contains too many routing points, cannot add mute");
            else
                routingPane->targets.push_back(*m_rows.offeredMute);
        }
        refreshAndSend();
        return true;
    case WALL_PARAM_REMOVE_MUTE:
        if (routingPane) {
            EraseH8QRow(routingPane->targets, m_rows.mutes);
            refreshAndSend();
        }
        return true;
    case WALL_PARAM_ADD_OUTPUT:
        // Only an output offered is refused: with nothing to add there is nothing to warn about.
        if (!sourcePane ||
            (m_rows.offeredOutput && sourcePaneFull("Page contains too many active sources, cannot add output")))
            return true;
        if (m_rows.offeredOutput)
            sourcePane->outputs.push_back(*m_rows.offeredOutput);
        refreshAndSend();
        return true;
    case WALL_PARAM_REMOVE_OUTPUT:
        if (sourcePane) {
            // The outputs, the states and the selected output row are all handed over, so the
            // states can change along with the output list.
            wall_editing::RemoveOutputAndSources(sourcePane->outputs, sourcePane->states, m_rows.outputs);
            refreshAndSend();
        }
        return true;
    case WALL_PARAM_ADD_SOURCE:
        // Unlike adding an output, the size check runs here whether or not a source is offered.
        if (!sourcePane || sourcePaneFull("Page contains too many active sources, cannot add source"))
            return true;
        // The source goes into the selected state, and a state row outside the list adds nothing.
        if (m_rows.offeredSource && IsH8QListRow(sourcePane->states, m_rows.states))
            sourcePane->states[std::size_t(m_rows.states)].points.push_back(*m_rows.offeredSource);
        refreshAndSend();
        return true;
    case WALL_PARAM_REMOVE_SOURCE:
        if (sourcePane) {
            if (IsH8QListRow(sourcePane->states, m_rows.states))
                EraseH8QRow(sourcePane->states[std::size_t(m_rows.states)].points, m_rows.sources);
            refreshAndSend();
        }
        return true;
    case WALL_PARAM_ADD_STATE:
        if (!sourcePane || sourcePaneFull("Page contains too many active sources, cannot add pages state"))
            return true;
        // At kMaxSourceStates the list stays as it is, but it is still refilled and the pane sent.
        // The new state's name comes from how many states there were.
        if (sourcePane->states.size() < wall_editing::kMaxSourceStates) {
            CSourceSelectState state;
            state.name = wall_editing::NewStateName(sourcePane->states.size());
            sourcePane->states.push_back(std::move(state));
        }
        refreshAndSend();
        return true;
    case WALL_PARAM_REMOVE_STATE:
        if (sourcePane) {
            EraseH8QRow(sourcePane->states, m_rows.states);
            refreshAndSend();
        }
        return true;
    case H8Q_PARAM_ADD_OVK_STATE:
        if (ovkSourcePane) {
            if (ovkSourcePane->states.size() < wall_editing::kMaxSourceStates) {
                COVKSourceSelectState state;
                state.name = wall_editing::NewStateName(ovkSourcePane->states.size());
                ovkSourcePane->states.push_back(std::move(state));
            }
            // Both adding and removing an OVK state send the state selection back to the first
            // state.
            m_selectedOVKState = 0;
            refreshAndSend();
        }
        return true;
    case H8Q_PARAM_REMOVE_OVK_STATE:
        if (ovkSourcePane) {
            EraseH8QRow(ovkSourcePane->states, m_rows.ovkStates);
            m_selectedOVKState = 0;
            refreshAndSend();
        }
        return true;
    case H8Q_PARAM_REMOVE_OVK_STATE_TARGET:
        // A target can be removed only from a state the selected row names.
        if (ovkSourcePane && IsH8QListRow(ovkSourcePane->states, m_rows.ovkStates)) {
            EraseH8QRow(ovkSourcePane->states[std::size_t(m_rows.ovkStates)].targets, m_rows.ovkStateTargets);
            refreshAndSend();
        }
        return true;
    case H8Q_PARAM_REMOVE_OVK_GAIN_TARGET:
        if (ovkGainPane) {
            EraseH8QRow(ovkGainPane->targets, m_rows.ovkGainTargets);
            refreshAndSend();
        }
        return true;
    case H8Q_PARAM_ADD_TIMED_PRESET_ENTRY:
    case H8Q_PARAM_REMOVE_TIMED_PRESET_ENTRY: {
        // A selected timed preset outside the table returns before any entry is touched.
        if (m_selectedTimedPreset < 0 || m_selectedTimedPreset >= kTimedPresets)
            return true;
        std::vector<CPresetTarget>& entries = m_timedPresets[std::size_t(m_selectedTimedPreset)].presets;
        if (id == H8Q_PARAM_REMOVE_TIMED_PRESET_ENTRY) {
            EraseH8QRow(entries, m_rows.timedPresets);
        } else if (m_rows.offeredTimedPreset) {
            // The size is checked before the add: with 10 entries the message takes 10*10+84 = 184
            // bytes, which is compared with the page budget.
            if (kH8QTimedEntryBytes * std::int32_t(entries.size()) + kH8QTimedHead > wall_editing::kPageBudget) {
                ShowWarning(0, "Page contains too many presets, cannot add preset");
                RefreshPanelWindow();
                // Timed presets are not panes, so they are sent by their own index instead of
                // through SendSelectedPane.
                SendTimedPreset(m_selectedTimedPreset);
                return true;
            }
            // As on a preset-recall pane: one preset of a device at most.
            if (!wall_editing::OfferedPresets(entries, {*m_rows.offeredTimedPreset}).empty())
                entries.push_back(*m_rows.offeredTimedPreset);
        }
        UpdatePanel();
        RefreshPanelWindow();
        SendTimedPreset(m_selectedTimedPreset);
        return true;
    }
    default:
        // False only for ids this function does not handle; each handled id returns true, even
        // when nothing changed.
        return false;
    }
}

bool CH8QDevice::RemoveDeviceFromPages(const CDevice* device)
{
    if (device == nullptr)
        return false;
    // Entries are matched by the device's key.
    const std::int32_t key = device->GetKey();
    bool removed = false;
    // The flag is ORed, so removal from any list, or from any state of a source-select pane, makes
    // the result true.
    auto drop = [&](std::vector<CItemTarget>& targets) { removed |= wall_editing::RemoveKeyOnlyEntries(targets, key); };
    // Only the used pages' panes of the four DSP kinds: partner-amplifier and IP-command panes name no device of
    // the system.
    for (int page = 0; page < GetItemCount(); ++page) {
        // Pages are walked in table order, and each pane is reached through the slot in the top
        // byte of its page word.
        CRemoteControlItemData* pane = GetPane(GetItemSlotWord(page) >> 24);
        if (auto* g = dynamic_cast<CH8QGainChangeItemData*>(pane)) {
            drop(g->targets);
        } else if (auto* r = dynamic_cast<CH8QRoutingChangeItemData*>(pane)) {
            drop(r->targets);
        } else if (auto* p = dynamic_cast<CH8QPresetRecallItemData*>(pane)) {
            removed |= wall_editing::RemoveKeyOnlyEntries(p->presets, key);
        } else if (auto* s = dynamic_cast<CH8QSourceSelectItemData*>(pane)) {
            drop(s->outputs);
            for (CSourceSelectState& state : s->states)
                drop(state.points);
        }
    }
    // False when nothing named the device, or when no device was given.
    return removed;
}
