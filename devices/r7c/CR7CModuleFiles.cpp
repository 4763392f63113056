// Module files of the R7C ("KRVmod"): an archive holding one text record, the Base64 form of the module block
// (format version 1, the module record, the lock record and then the output record of each module channel). A
// file is read and decoded once; its password is checked and its module loaded from those same bytes, so a file
// changed on disk in between cannot slip past the check. Saving writes a slot's copy with the next file version.
// The module commands of the Modules and Export Module pages start here. UI thread only.

#include "devices/r7c/CR7CDevice.h"

#include "core/CModuleLibrary.h"
#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "core/IUserInterface.h"
#include "devices/shared/LoudspeakerModules.h"
#include "devices/shared/PresetFiles.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/CUTF8String.h"
#include "platform/CModalService.h"
#include "platform/CWnd.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>

namespace {

enum ModuleEvent : int {
    kLoadModuleFile = 41,
    kExportModule = 42,
    kExportContinue = 51,
    kExportCancel = 52,
    kLoadLibraryModule = 53,
};

constexpr int kShowModulesPage = 5;
constexpr int kShowOutputProcForSlot = 2;
// Larger module files are refused unread: six channels of records are well below it.
constexpr std::uintmax_t kMaxModuleFileBytes = 4u << 20;

const char* const kModuleFilter = "KRV Module Files (*.KRVmod)|*.KRVmod||";

std::string R7CModuleFileExtension(const std::string& path)
{
    const auto dot = path.find_last_of('.');
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

bool R7CShiftHeld()
{
    return GetKeyState(VK_SHIFT) < 0;
}

} // namespace

std::optional<std::vector<std::uint8_t>> CR7CDevice::ReadModuleFileData(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in || size > kMaxModuleFileBytes) {
        ShowWarning(0, "Load Failed - Cannot read file " + path);
        return std::nullopt;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string why;
    const std::optional<std::string> block = DecodeModuleImage(bytes, &why);
    if (!block) {
        ShowWarning(0, "Load Failed - Module data corrupt");
        return std::nullopt;
    }
    return loudspeaker_modules::LoaderData(*block);
}

bool CR7CDevice::LoadModuleFile(const std::string& path, bool askPassword)
{
    std::optional<std::vector<std::uint8_t>> data = ReadModuleFileData(path);
    if (!data)
        return true;
    // The records are checked now, so that a damaged file is refused before the dialog asks anything.
    switch (loudspeaker_modules::CheckModuleData(*data)) {
    case loudspeaker_modules::DataFault::kWrongVersion:
        ShowWarning(0, "Load Failed - Unrecognised module version");
        return true;
    case loudspeaker_modules::DataFault::kCutShort:
        ShowWarning(0, "Load Failed - Module data corrupt");
        return true;
    case loudspeaker_modules::DataFault::kNone:
        break;
    }
    const auto module = loudspeaker_modules::ReadModule(*data, [](int) { return kMaxLevel; });
    if (!module || !module->complete) {
        ShowWarning(0, "Load Failed - Module data corrupt");
        return true;
    }
    IUserInterface* ui = IUserInterface::Get();
    if (ui == nullptr)
        return true;
    bool unlocked = module->record.password.empty();
    if (askPassword && !unlocked) {
        const std::optional<std::string> typed = ui->AskPassword("Enter Password");
        if (!typed)
            return true;
        if (*typed != module->record.password) {
            ShowWarning(0, preset_files::kPasswordIncorrect);
            return true;
        }
        unlocked = true;
    }
    const std::int32_t key = GetKey();
    IFamilyHost* host = m_core;
    m_loadingModuleFile = true;
    ui->RunChannelAssignment(*this, std::move(*data), module->record, unlocked);
    if (host != nullptr && host->FindDevice(key) != this)
        return false; // removed while the dialog was open
    m_loadingModuleFile = false;
    ShowPage(m_view.page);
    RefreshPanelWindow();
    return true;
}

bool CR7CDevice::LoadLibraryModule(const std::string& moduleFile, bool askPassword)
{
    if (loudspeaker_modules::RunFromLibrary(*this, m_core, moduleFile, askPassword) ==
        loudspeaker_modules::LoadEnd::kDeviceRemoved)
        return false;
    if (m_panel)
        m_panel->SetModuleLibraryShown(false);
    ShowPage(m_view.page);
    RefreshPanelWindow();
    return true;
}

std::vector<int> CR7CDevice::ModuleOutputs(const CLibraryModule& module)
{
    const int n = std::clamp(module.channelCount, 0, CLibraryModule::kMaxChannels);
    std::vector<int> outputs;
    for (int k = 0; k < n; ++k) {
        const int c = std::int8_t(module.channelBytes[std::size_t(k)]);
        if (c >= 0 && c < kOutputs)
            outputs.push_back(c);
    }
    return outputs;
}

std::vector<std::uint8_t> CR7CDevice::ModuleBlockOf(int slot)
{
    return ModuleBlock(m_moduleSlots[std::size_t(slot)], m_currentLocks);
}

std::vector<std::uint8_t> CR7CDevice::ModuleBlock(CLibraryModule module, std::array<CR7COutputLocks, kOutputs> locks)
{
    const std::vector<int> outputs = ModuleOutputs(module);
    CXPArchive archive;
    archive.WriteInt(1);
    module.Serialize(archive);
    for (int c : outputs)
        locks[std::size_t(c)].Serialize(archive);
    for (int c : outputs)
        m_settings->outputs[std::size_t(c)].Serialize(archive);
    const std::vector<char> all = archive.ReadAll();
    // The archive's own header word is not part of the block.
    return std::vector<std::uint8_t>(all.begin() + std::min<std::size_t>(4, all.size()), all.end());
}

bool CR7CDevice::SaveModuleFile(const std::string& path)
{
    const int s = m_view.selectedModuleSlot;
    if (s < 0 || s >= kModuleSlots)
        return false;
    // The saved module and locks are made aside and become the slot's only once the file is written, so a
    // failed save leaves the slot, its locks and the device as they were.
    CLibraryModule module;
    std::array<CR7COutputLocks, kOutputs> locks;
    std::vector<int> outputs;
    std::vector<std::uint8_t> block;
    {
        std::lock_guard lock(GetMutex());
        // Every save starts from the slot copy, so saving twice writes the same version.
        module = m_slotCopies[std::size_t(s)];
        ++module.valueD;
        const auto& id = module.identifier.Value().data;
        // A default module (or none) carries no identifier of its own: the file gets a fresh one.
        if (std::all_of(std::begin(id), std::begin(id) + 15, [](std::uint8_t b) { return b == 0; }))
            module.identifier = CUUID(false);
        locks = m_currentLocks;
        outputs = ModuleOutputs(module);
        for (int c : outputs)
            locks[std::size_t(c)] = m_editedLocks[std::size_t(c)];
        block = ModuleBlock(module, locks);
    }
    CUTF8String base64;
    CUTF8String(std::string(block.begin(), block.end())).ToBase64(base64);
    CXPArchive file;
    base64.Serialize(file);
    if (!file.SaveToFile(path)) {
        ShowWarning(0, preset_files::kSaveFailed + path);
        return false;
    }
    {
        std::lock_guard lock(GetMutex());
        m_moduleSlots[std::size_t(s)] = module;
        QueueMessage(NewModuleSlotMessage(s, 0));
        for (int c : outputs) {
            m_currentLocks[std::size_t(c)] = locks[std::size_t(c)];
            QueueMessage(NewOutputLocksMessage(kInputs + c, 0));
        }
    }
    if (!module.password.empty())
        m_moduleUnlocked[std::size_t(s)] = 0;
    return true;
}

bool CR7CDevice::RunModuleCommand(const CParamValue& value)
{
    const CParamAddress& a = value.GetAddress();
    const int slot = m_view.selectedModuleSlot;
    auto saveSelected = [this] {
        CFileDialogOptions options{"Save KRV Module File", kModuleFilter, "KRVmod", {}};
        if (const std::optional<std::string> path = CModalService::Get().GetSaveFileName(options))
            SaveModuleFile(*path);
    };
    switch (a.GetParamId()) {
    case kLoadModuleFile: {
        const bool askPassword = R7CShiftHeld();
        CFileDialogOptions options{"Open KRV Module File", kModuleFilter, "KRVmod", {}};
        const std::optional<std::string> path = CModalService::Get().GetOpenFileName(options);
        if (path && R7CModuleFileExtension(*path) == "KRVmod")
            LoadModuleFile(*path, askPassword);
        return true;
    }
    case kExportModule:
        if (!R7CShiftHeld()) {
            saveSelected();
        } else if (m_panel && slot >= 0 && slot < kModuleSlots) {
            // The Export Module page edits the slot's first output's locks before the export.
            const int first = std::int8_t(m_slotCopies[std::size_t(slot)].channelBytes[0]);
            SelectChannel(kInputs + (first >= 0 && first < kOutputs ? first : 0));
            SelectEQBand(GetOutputEQBandCount(m_view.selectedChannel, 0) > 0 ? 0 : -1);
            ShowPage(kExportPage);
            RefreshPanelWindow();
        }
        return true;
    case kExportContinue:
        saveSelected();
        Apply(CParamValue(CParamAddress(GetKey(), CParamAddress::kDeviceLevel, 0, kShowModulesPage, 0, 0), 1, PVT_BOOL),
              false);
        return true;
    case kExportCancel:
        if (slot < 0 || slot >= kModuleSlots)
            return true;
        m_slotCopies[std::size_t(slot)] = m_moduleSlots[std::size_t(slot)];
        m_editedLocks = m_currentLocks;
        Apply(CParamValue(CParamAddress(GetKey(), CParamAddress::kDeviceLevel, 0, kShowOutputProcForSlot, slot, 0), 1,
                          PVT_BOOL),
              false);
        return true;
    case kLoadLibraryModule:
        LoadLibraryModule(value.GetText(), R7CShiftHeld());
        return true;
    default:
        return false;
    }
}
