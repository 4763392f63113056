#pragma once

#include "comm/CDSPDevice.h"
#include "comm/CDeviceInfoRecord.h"
#include "core/Messages.h"
#include "devices/r7a/CR7APresetHeader.h"
#include "devices/r7a/CR7ASettings.h"
#include "devices/r7a/IR7APanel.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CBaseControlPanel;
class CCore;
class CFilterObj;

// An R7A processor; also reachable over the USB-to-SPI bridge.
class CR7ADevice : public CDSPDevice
{
public:
    static constexpr int FAMILY_ID = 2;
    static constexpr int kPresetSlots = 100;

    CR7ADevice(CCore* owner, std::int32_t type, std::int32_t key, const std::string& name, const CMACAddress& mac,
               UsbBridgeHandle bridge);
    ~CR7ADevice() override;

    // ---- control panel ----
    // How R7A devices make their panel; the panel library sets it once at start-up. Without one devices have
    // no panel (the model alone, in tools).
    using PanelMaker = std::function<std::unique_ptr<IR7APanel>(CR7ADevice& device, CCore* owner)>;
    static void SetPanelMaker(PanelMaker maker);
    // The device's panel; null without a panel maker.
    IR7APanel* GetPanel() const { return m_panel.get(); }
    // Whether the model offers the input / output mode selectors of its channel pairs.
    bool HasInputModeSelection() const;
    bool HasOutputModeSelection() const;

    // CDevice
    int GetFamilyId() const override;
    CBaseControlPanel* GetControlPanel() override;
    void ShowControlPanel() override;
    void QueueMessage(std::unique_ptr<CDeviceMessage> message) override;

    // ---- parameter access ----
    // A new message carrying preset `preset`'s header (selector 125) or parameter block 0-4 (selector 0-4);
    // preset 0 is the current settings, 1-100 a stored preset. Null for any other selector or preset. The caller
    // queues it. Reads the records only: the caller holds the device mutex when the network side could write them.
    std::unique_ptr<CDeviceMessage> NewPresetBlockMessage(int preset, int selector);
    // The input (0-7 PEQ, 8 high-pass) or output (0-15 PEQ, 16 high-pass, 17 low-pass) filter of a channel of the
    // current settings; null for anything else.
    CFilterObj* GetFilterObj(int channel, int index);
    // Firmware that keeps locked presets / takes a FIR configuration; an unknown firmware (0) keeps locks.
    bool IsLockedSettingsSupported() const;
    bool IsFIRConfigSupported() const;
    // The program-side recall of a stored slot with its recall flags; sends nothing.
    void ApplyStoredPreset(int slot);
    // Sets the graphic EQ of an input and of the inputs linked with it flat; the addressed one's message is
    // queued, the device carries its links along itself.
    void FlattenGEQ(int channel);
    // Resets the PEQ bands without locks of a channel and of those linked with it and queues their blocks.
    void ResetChannelEQ(int channel);

    // CDevice (parameter access and receive handling)
    void SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged) override;
    CParamValue GetValue(const CParamAddress& address) override;
    bool IsParamEditable(const CParamAddress& address) override;
    bool IsParamHidden(const CParamAddress& address) override;
    bool IsParamLocked(const CParamAddress& address) override;
    void SetPresetModified(bool modified) override;
    void OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload) override;
    bool OnObjectMessage(CDeviceMessage* message) override;

    // ---- TEMPORARY until the device object lands ----
    bool AreChannelsLinked(int a, int b) const;
    int GetInputCount() const override { return 4; }
    int GetOutputCount() const override { return 8; }
    void SendGainReport() {}
    void SendRouting() {}
    std::int32_t GetMaxLevel() const { return 2200; }
    std::int32_t GetModelMaxLevel() const { return m_type == 216 ? 1000 : 2200; }
    void ApplySampleRateToPanel(std::int32_t) {}
    std::uint32_t LockWord() const override { return m_info.lockWord; }
    std::uint32_t PermissionWord() const override { return m_info.permissionWord; }
    CDeviceInfoRecord m_info;
    CR7APresetHeader m_header;
    std::array<CR7APresetHeader, kPresetSlots> m_presetHeaders;
    std::array<std::uint8_t, kPresetSlots> m_presetStored{};
    std::vector<CR7ASettings> m_presets = std::vector<CR7ASettings>(kPresetSlots);
    CR7ASettings m_settings;
    bool m_applyingPreset = false;
    bool m_routingEdit = false;
    std::array<std::uint8_t, 12> m_eqBypassAll{};
    std::array<std::uint32_t, 12> m_eqBypassRestore{};
    std::array<std::uint8_t, 60> m_status{};
    std::int32_t m_messageErrorCount = 0;
    std::int32_t m_selectedPreset = 0;

private:
    // ---- parameter access ----
    enum class Section;
    static Section SectionOf(const CParamAddress& address, int channel);
    bool IsSectionEditDisabled(Section section);
    bool IsSectionViewDisabled(Section section);
    // The edit or the view of the address's section is disabled for `channel` (a user's change is refused).
    bool IsChangeRefused(const CParamAddress& address, int channel);
    std::unique_ptr<CDeviceMessage> SetLinkedBlocks(const CParamValue& value, bool sendToDevice);
    std::unique_ptr<CDeviceMessage> SetLinkedFilters(const CParamValue& value, bool sendToDevice);
    std::unique_ptr<CDeviceMessage> SetLinkedLimiters(const CParamValue& value, bool sendToDevice);
    std::unique_ptr<CDeviceMessage> SetMatrixGain(const CParamValue& value, bool sendToDevice);
    // Sets one block of `channel` to `value` moved onto that channel; with a message for the addressed channel,
    // without one (the device follows its own links) and with the views told for a linked one.
    std::unique_ptr<CDeviceMessage> SetOnChannel(const CParamValue& value, int channel, bool addressed);
    void CoupleLimiterToHighPass(const CParamValue& value, int channel, bool sendToDevice);
    void ToggleBypassAllEQ(int channel);
    void VisitBypassBands(int channel, bool bypass, bool withMessages);
    void QueueLocked(std::unique_ptr<CDeviceMessage> message);

    // ---- receive handling ----
    // True when the frame holds `needed` bytes; otherwise the frame is logged as damaged and ignored.
    bool HasBytes(std::int32_t command, std::int32_t length, std::int32_t needed);
    void OnInfoReply(const std::uint8_t* payload);
    void OnLevelReport(std::int32_t length, const std::uint8_t* payload);
    void OnStoreConfirmed(std::int32_t length, const std::uint8_t* payload);
    void OnDeleteConfirmed(std::int32_t slot);
    void OnRenameConfirmed(std::int32_t length, const std::uint8_t* payload);
    void OnPresetDirectory(std::int32_t length, const std::uint8_t* payload);
    void OnPresetHeader(const std::uint8_t* payload);
    void OnPresetData(std::int32_t length, const std::uint8_t* payload);
    void OnProgressStep();
    void OnSettingsChanged();
    void OnFirChunk(const std::uint8_t* payload);
    void OnFirNames(const std::uint8_t* payload);
    void OnRemoteAction(std::int32_t length, const std::uint8_t* payload);
    // Queues the FIR coefficient and name requests of preset number `preset`; returns how many were queued.
    int QueueFirRequests(int preset, const CR7APresetHeader& header, std::int32_t timeout);
    void ApplyInputInfo(int channel, const std::uint8_t* p);
    void ApplyOutputInfo(int channel, const std::uint8_t* p);
    void ApplySingleObject(int channel, int objectType, std::int32_t length, const std::uint8_t* p);
    // Posts a repaint (or another panel-window message) for this device's panel, when it has one.
    void RepaintPanel(std::uint32_t message = WM_REPAINT_PANEL_WINDOW);
    // This device's panel is shown on page `page`.
    bool IsPanelOnPage(int page);

    // ---- control panel ----
    // Makes the panel through the maker, when one is set; the constructor's last step.
    void CreatePanel();
    // Declared last: the panel goes before the records its graphs draw from.
    std::unique_ptr<IR7APanel> m_panel;
};
