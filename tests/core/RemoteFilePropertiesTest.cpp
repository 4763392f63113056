// The remote-file properties seen from the remote-file panel's controls:
// whether each is enabled with and without a storage device, offline and
// online; what it reads; and what a set does to the edited file, the
// selections and the storage device, with what it asks the panel and the
// main window.

#include "tests/core/RemoteFileFixture.h"

#include "app/CControlPanelPINDlg.h"
#include "foundation/Messages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

// Every point and preset target below carries this MAC, so all of them name one device. Establish
// also gives it to the registry-made model-506 device when there is no storage device.
const CMACAddress kDeviceMAC(0x00, 0x1B, 0x44, 0x11, 0x3A, 0x01);

// Builds an item target with model code 506 and device key 1 on kDeviceMAC. The checks compare
// only channels, through Channels, so the channel is what tells targets apart. The limits test
// uses kind 1 for its matrix-point case, so Point(1, 2, 1) as the panel's gain to add is such a
// point.
CItemTarget Point(int32_t kind, int32_t channel, int32_t second = 0)
{
    CItemTarget target;
    target.mac = kDeviceMAC;
    target.modelCode = 506;
    target.pointKind = kind;
    target.channel = channel;
    target.secondIndex = second;
    target.deviceKey = 1;
    return target;
}

// Preset targets are compared whole in the checks, so Preset(9) here equals the panel's
// availablePreset only because both come from this builder.
CPresetTarget Preset(int32_t number)
{
    CPresetTarget preset;
    preset.mac = kDeviceMAC;
    preset.preset = number;
    preset.deviceKey = 1;
    return preset;
}

// Page "Lobby" (seen by Ann only) holds a gain item "Volume", a preset item
// "Scenes", a source item "Inputs" with states "A" and "B", and a meters item
// "Levels"; page "Hall" (both users) is empty. Bob, the second user, page 0
// and its first item are selected; a store is a quarter done.
void BuildLayout(RemoteFileWorld& w)
{
    // The world owns the edited file and it is changed in place; every check later reads this same
    // object through w.File().
    CRemoteFile& file = w.File();
    file.GetInfo().name = "Front desk";
    file.GetInfo().lockCode = 4321;
    // Users are added in order, so Ann is index 0 and Bob index 1. A page's user mask gives user i
    // bit i.
    for (const char* name : {"Ann", "Bob"}) {
        auto user = std::make_unique<CUserInfo>();
        user->name = name;
        file.AddUser(std::move(user));
    }
    auto lobby = std::make_unique<CRemoteFileBasicPage>();
    lobby->SetName("Lobby");
    // 0b01 is Ann's bit alone. The add-user row expects this to grow to 0b101 once a third user's
    // bit 2 is set.
    lobby->SetUserMask(0b01);
    auto gain = std::make_unique<CRemoteGainChangeItemData>();
    gain->SetName("Volume");
    // Values are hundredths, as the limits test reads -3000 as -30 dB, so this range runs from -20
    // dB to +6 dB.
    gain->minimum = -2000;
    gain->maximum = 600;
    gain->step = 100;
    gain->offset = 50;
    // The percent row expects 0b11 after its set, which shows it adds bit 0 and keeps this bit.
    gain->flags = 0b10;
    // The single target on channel 3 is why ADD_CHANGED_GAIN expects channels {3, 2} once the
    // panel's point on channel 2 is appended.
    gain->targets = {Point(0, 3)};
    lobby->AddItem(std::move(gain));
    auto presets = std::make_unique<CRemotePresetRecallItemData>();
    presets->SetName("Scenes");
    // With recalled-preset row 0 selected, remove leaves {Preset(2)}, and add appends Preset(9) to
    // give three entries.
    presets->presets = {Preset(1), Preset(2)};
    lobby->AddItem(std::move(presets));
    auto source = std::make_unique<CRemoteSourceSelectItemData>();
    source->SetName("Inputs");
    // The output on channel 4 grows to {4, 7} when the panel offers its OutputsAvailable point on
    // channel 7.
    source->outputs = {Point(0, 4)};
    // Two states give the state-name row a sub index of 1 that exists. Deleting state row 0 leaves
    // only "B".
    source->states.resize(2);
    source->states[0].name = "A";
    // State A holds channels 0 and 1. StateSources row 1 is selected, so removal leaves {0}, and
    // adding the SourcesAvailable point gives {0, 1, 8}.
    source->states[0].points = {Point(0, 0), Point(0, 1)};
    source->states[1].name = "B";
    lobby->AddItem(std::move(source));
    auto meters = std::make_unique<CRemoteMetersItemData>();
    meters->SetName("Levels");
    // Meters on channels 5 and 6 become {6} after removing visible row 0, and {5, 6, 9} after
    // adding the MetersAvailable point.
    meters->targets = {Point(0, 5), Point(0, 6)};
    lobby->AddItem(std::move(meters));
    file.AddPage(std::move(lobby));
    auto hall = std::make_unique<CRemoteFileBasicPage>();
    hall->SetName("Hall");
    hall->SetUserMask(0b11);
    file.AddPage(std::move(hall));
    // A logo with a name and three bytes gives delete-image something to clear. The oversize test
    // checks that these exact bytes survive a refused set.
    file.GetLogo().name = CUTF8String("logo.png");
    file.GetLogo().bytes = {1, 2, 3};

    // The selections are user 1 (Bob), page 0 (Lobby) and item 0 (Volume). Every row not wrapped
    // in OnItem acts on Volume and Bob.
    w.core->SetSelectedUser(1);
    w.core->SetSelectedPage(0);
    w.core->SetSelectedItem(0);
    CRemoteFileLoadSaveInfo& progress = w.core->GetRemoteFileProgress();
    // One chunk done out of four is why STORE_PROGRESS first reads Index(25). The store row checks
    // that total is recomputed rather than left at 4.
    progress.active = 1;
    progress.total = 4;
    progress.done = 1;

    // The scripted panel answers what the core asks of the panel. Its calls are recorded as
    // strings such as "rebuild" and "fill presets", which the rows then expect.
    ScriptedRemotePanels& panels = *w.panels;
    panels.availablePreset = Preset(9);
    // Each pair is an editor list and its selected row. These rows decide which preset, state,
    // state source and meter the remove sets take away.
    panels.rows = {{RemoteEditorList::PresetsRecalled, 0},
                   {RemoteEditorList::States, 0},
                   {RemoteEditorList::StateSources, 1},
                   {RemoteEditorList::MetersVisible, 0}};
    // Each pair is an editor list and the point it offers. Add sets append the one from their
    // list: channel 7 for outputs, 8 for sources, 9 for meters.
    panels.availablePoints = {{RemoteEditorList::OutputsAvailable, Point(0, 7)},
                              {RemoteEditorList::SourcesAvailable, Point(0, 8)},
                              {RemoteEditorList::MetersAvailable, Point(0, 9)}};
    // The colour row's check expects item 1 to be painted while the core's selected item stays 0,
    // so the colour set follows this panel value.
    panels.selectedControl = 1;
    // A point of kind 1 on channel 2. Adding it both appends the channel and brings the gain
    // item's maximum of 600 down to 0.
    panels.gainToAdd = Point(1, 2, 1);
    // The show-panel property is set through the core like any other set. Establish drops the
    // repaints and panel calls it causes before any row is counted.
    w.core->SetParamValue(CParamValue(RemoteAddress(SYSPROP_SHOW_REMOTE_FILE_PANEL), 1, PVT_BOOL), {});
}

// The storage device's own file: one page, no users, lock code 0.
void FillStoredFile(CRemoteFile& stored)
{
    // The name "Stored", no users and one page "Remote" distinguish this file. The load row checks
    // them to see that the edited file was replaced, and the store row checks the name becomes
    // "Front desk".
    stored.GetInfo().name = "Stored";
    auto page = std::make_unique<CRemoteFileBasicPage>();
    page->SetName("Remote");
    stored.AddPage(std::move(page));
}

// One column of the availability strings. Establish turns each flag into world state, and the
// flags are independent, so a device can be chosen with no storage device present.
struct Condition {
    const char* name;
    bool online;
    bool storageDevice;
    bool storedFile;
    bool deviceChosen;
    bool nothingEdited;
};

// The columns of a row's availability, in this order.
const Condition kConditions[] = {
    {"offline, no storage device", false, false, false, false, false},
    {"offline, storage device holding a file", false, true, true, true, false},
    {"online, no storage device", true, false, false, true, false},
    {"online, storage device holding a file", true, true, true, true, false},
    {"online, storage device holding no file, none chosen", true, true, false, false, false},
    {"online, storage device holding no file, chosen", true, true, false, true, false},
    {"online, storage device holding a file, nothing edited", true, true, true, true, true},
};
// Index 3 is "online, storage device holding a file". Every read and set of a row runs under it,
// as does the fixture.
constexpr std::size_t kStandard = 3;

// Character c of an availability string is '1' when the property is available under
// kConditions[c]. For example, store's "0001011" is available online with a storage device that is
// chosen, whatever it holds, and unavailable at column 4, where nothing is chosen.
constexpr const char* kNever = "0000000";
constexpr const char* kAlways = "1111111";
// Available only in the last four columns, which are all online with a storage device, whether or
// not it holds a file or is chosen.
constexpr const char* kWithStorage = "0001111";
// Unavailable only in the last column, where BuildLayout is skipped and nothing is being edited.
constexpr const char* kWithFileEdited = "1111110";

// Builds the condition: without a storage device the system still holds R7B
// devices the family registry made, one of a model that cannot store and one
// of a storing model that was never found on the network.
StorageDevice* Establish(RemoteFileWorld& w, const Condition& condition)
{
    // This stays null without a storage device. The read-and-set loop asserts it is non-null
    // because kStandard has one.
    StorageDevice* storage = nullptr;
    if (condition.storageDevice) {
        storage = w.AddStorage();
        // The device's own file is filled before any layout is built, so the edited file and the
        // stored file never share content.
        if (condition.storedFile)
            FillStoredFile(*storage->GetRemoteFile());
        if (condition.deviceChosen)
            w.core->SetRemoteFileDevice(storage->GetKey());
    } else {
        // Two devices come from the family registry rather than AddStorage. One is on kDeviceMAC,
        // the other has a default-constructed MAC.
        w.AddFromRegistry(506, kDeviceMAC);
        CDevice* unmatched = w.AddFromRegistry(501, CMACAddress());
        // Under "online, no storage device" a device is still chosen, the one with no MAC, so
        // availability cannot depend merely on some device being chosen.
        if (condition.deviceChosen)
            w.core->SetRemoteFileDevice(unmatched->GetKey());
    }
    // Only the last condition skips this, and it is the one column where kWithFileEdited reads
    // '0'.
    if (!condition.nothingEdited)
        BuildLayout(w);
    // The world goes online or offline only after the layout is in place, so BuildLayout always
    // runs in the same state.
    w.SetOnline(condition.online);
    // Setup repaints and panel calls are discarded here, so each row's counts cover only its own
    // set.
    w.TakeRightPaneRepaints();
    w.TakePanelCalls();
    return storage;
}

// What a get answers, built for the requested address.
struct Answer {
    // An answer left at its defaults turns into the empty CParamValue, which is what rows with
    // None() expect from a get.
    bool none = true;
    int32_t type = PVT_NONE;
    int32_t value = 0;
    std::string text;

    // The expected value is built at the exact address read, so a comparison also checks the
    // address the core echoes back. Hundredths use the constructor taking only the address and
    // value, while the other integer types also pass their type.
    CParamValue For(const CParamAddress& address) const
    {
        if (none)
            return CParamValue();
        if (type == PVT_STRING)
            return CParamValue(address, text);
        if (type == PVT_HUNDREDTHS)
            return CParamValue(address, value);
        return CParamValue(address, value, type);
    }
};
Answer None()
{
    return {};
}
Answer Bool(int32_t v)
{
    return {false, PVT_BOOL, v, {}};
}
Answer Index(int32_t v)
{
    return {false, PVT_INDEX, v, {}};
}
Answer Hundredths(int32_t v)
{
    return {false, PVT_HUNDREDTHS, v, {}};
}
Answer Text(std::string t)
{
    return {false, PVT_STRING, 0, std::move(t)};
}
Answer Pin(int32_t v)
{
    return {false, PVT_PIN, v, {}};
}

using Act = std::function<void(RemoteFileWorld&, StorageDevice&, ScopedModalScript&)>;
using Check = std::function<void(RemoteFileWorld&, StorageDevice&)>;

// The main test expects one right-pane repaint for Post and Refresh and none for Quiet. It also
// requires Refresh exactly when the panel calls end in "rebuild".
enum Notice {
    Quiet,   // the main window hears nothing
    Post,    // the right pane repaints
    Refresh, // the remote-file panel rebuilds, then the right pane repaints
};

struct Row {
    // Together with sub and extra, this forms the RemoteAddress used for both the availability
    // query and the get.
    int32_t id;
    int32_t sub;
    int32_t extra;
    // Seven characters, one per entry of kConditions, in the same order.
    const char* available;
    // The expected read under kStandard. The device row's answer is replaced in the test by the
    // storage device's key.
    Answer get;
    // The set, in the standard condition; with no check the file and the
    // selections must come out unchanged.
    Act set;
    // When null, the test instead compares the file's bytes and all four selections before and
    // after the set.
    Check check;
    // The exact sequence of calls the set makes on the panel, compared whole, so extra or
    // reordered calls fail.
    std::vector<std::string> panelCalls;
    Notice notice;
};

// A row whose set must leave the file, the selections, the panel and the
// main window alone.
Row Unchanged(int32_t id, int32_t sub, const char* available, Answer get, Act set)
{
    // With no check, no panel calls and Quiet, the test requires the set to leave the bytes, the
    // selections, the panel and the right pane all untouched.
    return {id, sub, 0, available, std::move(get), std::move(set), nullptr, {}, Quiet};
}

// Arguments are captured by value, because the Act is stored in a Row and runs long after this
// helper returns.
Act SetInt(int32_t id, int32_t value, int32_t sub = 0, int32_t extra = 0)
{
    return [=](RemoteFileWorld& w, StorageDevice&, ScopedModalScript&) { w.SetInt(id, value, sub, extra); };
}
Act SetText(int32_t id, std::string text, int32_t sub = 0)
{
    return [=](RemoteFileWorld& w, StorageDevice&, ScopedModalScript&) { w.SetText(id, text, sub); };
}
Act SetHundredths(int32_t id, int32_t hundredths)
{
    return [=](RemoteFileWorld& w, StorageDevice&, ScopedModalScript&) { w.SetHundredths(id, hundredths); };
}
// The set with another item of the page selected first.
Act OnItem(int32_t item, Act act)
{
    return [=](RemoteFileWorld& w, StorageDevice& s, ScopedModalScript& m) {
        w.core->SetSelectedItem(item);
        act(w, s, m);
    };
}

// These casts rely on BuildLayout's order: gain 0, preset 1, source 2, meters 3. A reference
// dynamic_cast throws std::bad_cast if another kind sits at that index.
CRemoteGainChangeItemData& GainItem(RemoteFileWorld& w)
{
    return dynamic_cast<CRemoteGainChangeItemData&>(*w.Page(0)->GetItem(0));
}
CRemotePresetRecallItemData& PresetItem(RemoteFileWorld& w)
{
    return dynamic_cast<CRemotePresetRecallItemData&>(*w.Page(0)->GetItem(1));
}
CRemoteSourceSelectItemData& SourceItem(RemoteFileWorld& w)
{
    return dynamic_cast<CRemoteSourceSelectItemData&>(*w.Page(0)->GetItem(2));
}
CRemoteMetersItemData& MetersItem(RemoteFileWorld& w)
{
    return dynamic_cast<CRemoteMetersItemData&>(*w.Page(0)->GetItem(3));
}

// Names in index order, so a delete or add shows up as a changed list, for example {"Ann", "Bob"}
// becoming {"Ann"}.
std::vector<std::string> UserNames(RemoteFileWorld& w)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < w.File().GetUserCount(); ++i)
        names.push_back(w.File().GetUser(uint32_t(i))->name);
    return names;
}

// Only channels are kept, so a check such as {4, 7} verifies both which targets are present and
// their order.
std::vector<int32_t> Channels(const std::vector<CItemTarget>& targets)
{
    std::vector<int32_t> channels;
    for (const CItemTarget& t : targets)
        channels.push_back(t.channel);
    return channels;
}

// Property rows, ids 37 to 101 in order. Every id appears once.
std::vector<Row> Rows(const std::filesystem::path& logoPath)
{
    // Most rows expect only a panel rebuild, and this single-entry list stands for that.
    const std::vector<std::string> rebuild = {"rebuild"};
    std::vector<Row> rows = {
        {SYSPROP_STORE_REMOTE_FILE,
         0,
         0,
         "0001011",
         Bool(0),
         [](RemoteFileWorld& w, StorageDevice&, ScopedModalScript& m) {
             m->ExpectMessageBox(IDOK); // overwrite the file the device holds
             // The confirmation is queued before the set because the script answers modals in the
             // order they are asked.
             w.SetInt(SYSPROP_STORE_REMOTE_FILE, 1);
         },
         [](RemoteFileWorld& w, StorageDevice& s) {
             // The device took a copy prepared for itself and counts the chunks it sends.
             const CRemoteFile& stored = *s.GetRemoteFile();
             // The stored copy carries the edited file's name and has its storageDevice set to the
             // device's own MAC.
             EXPECT_EQ(stored.GetInfo().name, "Front desk");
             EXPECT_EQ(stored.GetInfo().storageDevice, s.GetMACAddress());
             EXPECT_EQ(w.core->GetRemoteFileProgress().active, 1u);
             // Total is the image size in 1024-byte chunks, rounded up. A 2500-byte image would
             // give (2500 + 1023) / 1024 = 3, replacing the 4 BuildLayout set.
             EXPECT_EQ(w.core->GetRemoteFileProgress().total, (stored.GetStoreImageSize() + 1023) / 1024);
             // A non-zero size keeps the chunk count above zero, so the total check above compares
             // real chunks.
             EXPECT_GT(w.File().GetStoreImageSize(), 0u);
         },
         {},
         Quiet},
        {SYSPROP_LOAD_REMOTE_FILE, 0, 0, "0001001", Bool(0),
         [](RemoteFileWorld& w, StorageDevice&, ScopedModalScript& m) {
             m->ExpectMessageBox(IDOK); // drop the file being edited; the stored one has no lock code
             w.SetInt(SYSPROP_LOAD_REMOTE_FILE, 1);
         },
         [](RemoteFileWorld& w, StorageDevice&) {
             EXPECT_EQ(w.File().GetInfo().name, "Stored");
             // No users and a single page "Remote" show that the whole file was replaced, not just
             // its name.
             EXPECT_EQ(w.File().GetUserCount(), 0);
             ASSERT_EQ(w.File().GetPageCount(), 1);
             EXPECT_EQ(w.File().GetPage(0)->GetName(), "Remote");
         },
         rebuild, Refresh},
        {SYSPROP_DELETE_REMOTE_FILE,
         0,
         0,
         "0001001",
         Bool(0),
         [](RemoteFileWorld& w, StorageDevice&, ScopedModalScript& m) {
             // This confirms the delete. The stored file has no lock code, so no PIN dialog is
             // queued.
             m->ExpectMessageBox(IDOK);
             w.SetInt(SYSPROP_DELETE_REMOTE_FILE, 1);
         },
         [](RemoteFileWorld& w, StorageDevice& s) {
             // Only the device's copy goes away; the edited file keeps its name, and its bytes are
             // not compared because a check is given.
             EXPECT_FALSE(s.HasRemoteFile());
             EXPECT_EQ(w.File().GetInfo().name, "Front desk");
         },
         {},
         Post},
        {SYSPROP_REMOTE_FILE_NAME,
         0,
         0,
         kWithFileEdited,
         Text("Front desk"),
         SetText(SYSPROP_REMOTE_FILE_NAME, "Reception"),
         [](RemoteFileWorld& w, StorageDevice&) { EXPECT_EQ(w.File().GetInfo().name, "Reception"); },
         {},
         Post},
        {SYSPROP_REMOTE_LOCK_CODE,
         0,
         0,
         kWithFileEdited,
         Pin(4321),
         SetInt(SYSPROP_REMOTE_LOCK_CODE, 999999),
         [](RemoteFileWorld& w, StorageDevice&) { EXPECT_EQ(w.File().GetInfo().lockCode, 999999); },
         {},
         Post},
        {SYSPROP_SET_REMOTE_IMAGE,
         0,
         0,
         kWithStorage,
         Bool(0),
         [logoPath](RemoteFileWorld& w, StorageDevice&, ScopedModalScript& m) {
             // The open-file dialog answers with the padded SVG the test wrote, whose name the
             // check expects.
             m->ExpectOpenFile(logoPath.string());
             w.SetInt(SYSPROP_SET_REMOTE_IMAGE, 1);
             // Asked records what the core passed to each modal. Index 0 is the open-file dialog,
             // the only modal this set raises.
             const CFileDialogOptions& asked = m->Asked().at(0).file;
             EXPECT_EQ(asked.title, "Open PNG / JPEG / SVG File");
             EXPECT_EQ(
                 CModalService::ParseFilter(asked.filter),
                 (std::vector<CFileFilterEntry>{{"PNG, JPEG, SVG Files", {"*.png", "*.jpg", "*.jpeg", "*.svg"}}}));
             EXPECT_EQ(asked.defaultExtension, "jpg");
         },
         [](RemoteFileWorld& w, StorageDevice&) {
             // The logo is exactly 51200 bytes and is accepted; the oversize test shows 51201
             // bytes are refused.
             EXPECT_EQ(w.File().GetLogo().name.Bytes(), "new-logo.png");
             EXPECT_EQ(w.File().GetLogo().bytes.size(), 51200u);
         },
         {},
         Post},
        {SYSPROP_DELETE_REMOTE_IMAGE,
         0,
         0,
         kWithStorage,
         Bool(0),
         SetInt(SYSPROP_DELETE_REMOTE_IMAGE, 1),
         [](RemoteFileWorld& w, StorageDevice&) {
             // Both the length and the name must be cleared, not only the bytes.
             EXPECT_EQ(w.File().GetLogo().GetLength(), 0u);
             EXPECT_TRUE(w.File().GetLogo().name.Bytes().empty());
         },
         {},
         Post},
        {SYSPROP_REMOTE_FILE_DEVICE,
         0,
         0,
         kWithStorage,
         Index(-1),
         SetInt(SYSPROP_REMOTE_FILE_DEVICE, 0),
         [](RemoteFileWorld& w, StorageDevice&) { EXPECT_EQ(w.core->GetRemoteFileDevice(), 0); },
         {},
         Quiet},
        {SYSPROP_SELECTED_REMOTE_USER,
         0,
         0,
         kWithStorage,
         Index(1),
         SetInt(SYSPROP_SELECTED_REMOTE_USER, 0),
         [](RemoteFileWorld& w, StorageDevice&) { EXPECT_EQ(w.core->GetSelectedUser(), 0); },
         {},
         Post},
        {SYSPROP_ADD_REMOTE_USER,
         0,
         0,
         kWithStorage,
         Index(0),
         SetInt(SYSPROP_ADD_REMOTE_USER, 1),
         [](RemoteFileWorld& w, StorageDevice&) {
             // The new user is named after the new count, "User 3", with PIN 0. Its bit 2 is set
             // on every page: Lobby goes from 0b01 to 0b101 and Hall from 0b11 to 0b111.
             EXPECT_EQ(UserNames(w), (std::vector<std::string>{"Ann", "Bob", "User 3"}));
             EXPECT_EQ(w.File().GetUser(2)->pin, 0);
             EXPECT_EQ(w.File().GetPage(0)->GetUserMask(), 0b101u);
             EXPECT_EQ(w.File().GetPage(1)->GetUserMask(), 0b111u);
         },
         {},
         Post},
        {SYSPROP_DELETE_REMOTE_USER,
         0,
         0,
         kWithStorage,
         Index(0),
         SetInt(SYSPROP_DELETE_REMOTE_USER, 1),
         [](RemoteFileWorld& w, StorageDevice&) {
             // Bob, the selected user, is removed and the selection falls back to 0. Hall loses
             // bit 1, going from 0b11 to 0b1.
             EXPECT_EQ(UserNames(w), (std::vector<std::string>{"Ann"}));
             EXPECT_EQ(w.core->GetSelectedUser(), 0);
             EXPECT_EQ(w.File().GetPage(1)->GetUserMask(), 0b1u);
         },
         {},
         Post},
        {SYSPROP_REMOTE_USER_NAME,
         0,
         0,
         kNever,
         None(),
         SetText(SYSPROP_REMOTE_USER_NAME, "Bea"),
         [](RemoteFileWorld& w, StorageDevice&) {
             // Only the selected user, index 1, is renamed.
             EXPECT_EQ(UserNames(w), (std::vector<std::string>{"Ann", "Bea"}));
         },
         {},
         Post},
        {SYSPROP_REMOTE_USER_PIN,
         0,
         0,
         kNever,
         None(),
         SetText(SYSPROP_REMOTE_USER_PIN, "017"),
         [](RemoteFileWorld& w, StorageDevice&) { EXPECT_EQ(w.File().GetUser(1)->pin, 17); },
         {},
         Post},
        {SYSPROP_PAGE_USER_ACCESS, 0, 0, kNever, Bool(1), SetInt(SYSPROP_PAGE_USER_ACCESS, 1, 0, 1),
         [](RemoteFileWorld& w, StorageDevice&) { EXPECT_EQ(w.File().GetPage(0)->GetUserMask(), 0b11u); }, rebuild,
         Refresh},
        Unchanged(51, 0, kNever, None(), SetInt(51, 1)),
        {SYSPROP_MOVE_REMOTE_ITEM, 0, 0, kNever, None(), SetInt(SYSPROP_MOVE_REMOTE_ITEM, 2),
         [](RemoteFileWorld& w, StorageDevice&) {
             // The set's value 2 is the target index for the selected item, Volume. The selection
             // moves with it to 2.
             EXPECT_EQ(w.ItemNames(0), (std::vector<std::string>{"Scenes", "Inputs", "Volume", "Levels"}));
             EXPECT_EQ(w.core->GetSelectedItem(), 2);
         },
         rebuild, Refresh},
        Unchanged(SYSPROP_REMOTE_PAGE_LIST, 1, kNever, Text("Hall"), SetText(SYSPROP_REMOTE_PAGE_LIST, "x", 1)),
        {SYSPROP_REMOTE_PAGE_NAME,
         0,
         0,
         kNever,
         None(),
         SetText(SYSPROP_REMOTE_PAGE_NAME, "Foyer"),
         [](RemoteFileWorld& w, StorageDevice&) { EXPECT_EQ(w.File().GetPage(0)->GetName(), "Foyer"); },
         {},
         Post},
        {SYSPROP_SELECTED_REMOTE_PAGE, 0, 0, kWithStorage, Index(0), SetInt(SYSPROP_SELECTED_REMOTE_PAGE, 1),
         [](RemoteFileWorld& w, StorageDevice&) { EXPECT_EQ(w.core->GetSelectedPage(), 1); }, rebuild, Refresh},
        {SYSPROP_ADD_REMOTE_PAGE, 0, 0, kWithStorage, Index(0), SetInt(SYSPROP_ADD_REMOTE_PAGE, 1),
         [](RemoteFileWorld& w, StorageDevice&) {
             // The new page is appended as "Page 3", after the count, visible to both users as
             // 0b11, and empty. The selection still counts as unchanged by the check.
             ASSERT_EQ(w.File().GetPageCount(), 3);
             EXPECT_EQ(w.File().GetPage(2)->GetName(), "Page 3");
             EXPECT_EQ(w.File().GetPage(2)->GetUserMask(), 0b11u);
             EXPECT_EQ(w.File().GetPage(2)->GetItemCount(), 0);
         },
         rebuild, Refresh},
        {SYSPROP_DELETE_REMOTE_PAGE, 0, 0, kWithStorage, Index(0), SetInt(SYSPROP_DELETE_REMOTE_PAGE, 1),
         [](RemoteFileWorld& w, StorageDevice&) {
             // Deleting selected page 0, Lobby, leaves Hall, and the selection stays at a valid
             // index 0.
             ASSERT_EQ(w.File().GetPageCount(), 1);
             EXPECT_EQ(w.File().GetPage(0)->GetName(), "Hall");
             EXPECT_EQ(w.core->GetSelectedPage(), 0);
         },
         rebuild, Refresh},
        {SYSPROP_SELECTED_REMOTE_ITEM, 0, 0, kWithStorage, Index(0), SetInt(SYSPROP_SELECTED_REMOTE_ITEM, 3),
         [](RemoteFileWorld& w, StorageDevice&) { EXPECT_EQ(w.core->GetSelectedItem(), 3); }, rebuild, Refresh},
        {SYSPROP_ADD_REMOTE_ITEM, 0, 0, kWithFileEdited, Index(0),
         [](RemoteFileWorld& w, StorageDevice&, ScopedModalScript& m) {
             // The popup menu is answered with the command number given to the script. The item
             // appears last as "Meters", while the selected item stays 0.
             m->ExpectPopupMenu(35068);
             w.SetInt(SYSPROP_ADD_REMOTE_ITEM, 1);
         },
         [](RemoteFileWorld& w, StorageDevice&) {
             EXPECT_EQ(w.ItemNames(0), (std::vector<std::string>{"Volume", "Scenes", "Inputs", "Levels", "Meters"}));
             EXPECT_EQ(w.core->GetSelectedItem(), 0);
         },
         rebuild, Refresh},
        {SYSPROP_DELETE_REMOTE_ITEM, 0, 0, kWithFileEdited, Index(0), SetInt(SYSPROP_DELETE_REMOTE_ITEM, 1),
         [](RemoteFileWorld& w, StorageDevice&) {
             // The selected Volume is removed and the selection stays at 0, which now points to
             // Scenes.
             EXPECT_EQ(w.ItemNames(0), (std::vector<std::string>{"Scenes", "Inputs", "Levels"}));
             EXPECT_EQ(w.core->GetSelectedItem(), 0);
         },
         rebuild, Refresh},
        Unchanged(SYSPROP_REMOTE_ITEM_LIST, 1, kNever, Text("Scenes"), SetText(SYSPROP_REMOTE_ITEM_LIST, "x", 1)),
        {SYSPROP_REMOTE_ITEM_NAME, 0, 0, kNever, None(), SetText(SYSPROP_REMOTE_ITEM_NAME, "Master"),
         [](RemoteFileWorld& w, StorageDevice&) { EXPECT_EQ(w.ItemNames(0).at(0), "Master"); }, rebuild, Refresh},
    };
    // Ids 63 to 68 each get a row that is never available, reads empty and ignores a set of 1.
    // They are pushed between the two lists so that the ids stay consecutive for the order check.
    for (int32_t id = 63; id <= 68; ++id)
        rows.push_back(Unchanged(id, 0, kNever, None(), SetInt(id, 1)));
    std::vector<Row> more = {
        {SYSPROP_REMOTE_ITEM_COLOUR, 0, 0, kAlways, Bool(1),
         [](RemoteFileWorld& w, StorageDevice&, ScopedModalScript& m) {
             // The colour dialog returns RGB(10, 20, 30), which the check expects stored with
             // alpha 255.
             m->ExpectColour(RGB(10, 20, 30));
             w.SetInt(SYSPROP_REMOTE_ITEM_COLOUR, 1);
         },
         [](RemoteFileWorld& w, StorageDevice&) {
             // The panel's selected control is the second item.
             EXPECT_EQ(w.Page(0)->GetItem(1)->GetColour(), CColour(255, 10, 20, 30));
             // Item 0, the core's selected item, keeps its colour, which shows the set painted the
             // panel's control and not the core's selection.
             EXPECT_EQ(w.Page(0)->GetItem(0)->GetColour(), CColour(0xFF009CBE));
         },
         rebuild, Refresh},
        {SYSPROP_GAIN_ITEM_MIN,
         0,
         0,
         kWithStorage,
         Hundredths(-2000),
         SetHundredths(SYSPROP_GAIN_ITEM_MIN, -3500),
         [](RemoteFileWorld& w, StorageDevice&) { EXPECT_EQ(GainItem(w).minimum, -3000); },
         {},
         Post},
        {SYSPROP_GAIN_ITEM_MAX,
         0,
         0,
         kWithStorage,
         Hundredths(600),
         SetHundredths(SYSPROP_GAIN_ITEM_MAX, 2000),
         [](RemoteFileWorld& w, StorageDevice&) { EXPECT_EQ(GainItem(w).maximum, 1500); },
         {},
         Post},
        Unchanged(SYSPROP_GAIN_ITEM_STEP, 0, kWithStorage, Index(100), SetInt(SYSPROP_GAIN_ITEM_STEP, 50)),
        {SYSPROP_GAIN_ITEM_OFFSET,
         0,
         0,
         kWithStorage,
         Hundredths(50),
         SetHundredths(SYSPROP_GAIN_ITEM_OFFSET, -250),
         [](RemoteFileWorld& w, StorageDevice&) { EXPECT_EQ(GainItem(w).offset, -250); },
         {},
         Post},
        {SYSPROP_GAIN_ITEM_PERCENT,
         0,
         0,
         kWithStorage,
         Bool(0),
         SetInt(SYSPROP_GAIN_ITEM_PERCENT, 1),
         [](RemoteFileWorld& w, StorageDevice&) { EXPECT_EQ(GainItem(w).flags, 0b11); },
         {},
         Post},
        Unchanged(SYSPROP_GAIN_ITEM_MIN_MUTES, 0, kWithStorage, Bool(1), SetInt(SYSPROP_GAIN_ITEM_MIN_MUTES, 0)),
        Unchanged(SYSPROP_RECALLED_PRESET_LIST, 0, kWithStorage, None(), SetInt(SYSPROP_RECALLED_PRESET_LIST, 1)),
        Unchanged(SYSPROP_AVAILABLE_PRESET_LIST, 0, kWithStorage, None(), SetInt(SYSPROP_AVAILABLE_PRESET_LIST, 1)),
        {SYSPROP_ADD_RECALL_PRESET,
         0,
         0,
         kWithStorage,
         None(),
         OnItem(1, SetInt(SYSPROP_ADD_RECALL_PRESET, 1)),
         [](RemoteFileWorld& w, StorageDevice&) {
             // The panel's available preset is appended after the two existing ones.
             EXPECT_EQ(PresetItem(w).presets, (std::vector<CPresetTarget>{Preset(1), Preset(2), Preset(9)}));
         },
         {"fill presets", "rebuild"},
         Refresh},
        {SYSPROP_REMOVE_RECALL_PRESET,
         0,
         0,
         kWithStorage,
         None(),
         OnItem(1, SetInt(SYSPROP_REMOVE_RECALL_PRESET, 1)),
         [](RemoteFileWorld& w, StorageDevice&) {
             // Recalled-preset row 0 is selected, so Preset(1) goes.
             EXPECT_EQ(PresetItem(w).presets, (std::vector<CPresetTarget>{Preset(2)}));
         },
         {"fill presets", "rebuild"},
         Refresh},
        Unchanged(SYSPROP_CHANGED_GAIN_LIST, 0, kWithStorage, None(), SetInt(SYSPROP_CHANGED_GAIN_LIST, 1)),
        Unchanged(SYSPROP_AVAILABLE_GAIN_LIST, 0, kWithStorage, None(), SetInt(SYSPROP_AVAILABLE_GAIN_LIST, 1)),
        {SYSPROP_ADD_CHANGED_GAIN,
         0,
         0,
         kWithStorage,
         None(),
         SetInt(SYSPROP_ADD_CHANGED_GAIN, 1),
         [](RemoteFileWorld& w, StorageDevice&) {
             // The panel added a matrix point: the item may now only attenuate.
             EXPECT_EQ(Channels(GainItem(w).targets), (std::vector<int32_t>{3, 2}));
             // The maximum was 600 and becomes 0, so a matrix point is never boosted. The limits
             // test shows the same cap on a max set.
             EXPECT_EQ(GainItem(w).maximum, 0);
         },
         {"add gain", "rebuild"},
         Refresh},
        {SYSPROP_REMOVE_CHANGED_GAIN,
         0,
         0,
         kWithStorage,
         None(),
         SetInt(SYSPROP_REMOVE_CHANGED_GAIN, 1),
         nullptr,
         {"remove gain", "rebuild"},
         Refresh},
        Unchanged(SYSPROP_SOURCE_OUTPUT_LIST, 0, kWithStorage, None(), SetInt(SYSPROP_SOURCE_OUTPUT_LIST, 1)),
        Unchanged(SYSPROP_AVAILABLE_OUTPUT_LIST, 0, kWithStorage, None(), SetInt(SYSPROP_AVAILABLE_OUTPUT_LIST, 1)),
        {SYSPROP_ADD_SOURCE_OUTPUT,
         0,
         0,
         kWithStorage,
         None(),
         OnItem(2, SetInt(SYSPROP_ADD_SOURCE_OUTPUT, 1)),
         [](RemoteFileWorld& w, StorageDevice&) {
             // OutputsAvailable offers channel 7, appended after the existing 4.
             EXPECT_EQ(Channels(SourceItem(w).outputs), (std::vector<int32_t>{4, 7}));
         },
         {"fill sources", "rebuild"},
         Refresh},
        {SYSPROP_REMOVE_SOURCE_OUTPUT,
         0,
         0,
         kWithStorage,
         None(),
         SetInt(SYSPROP_REMOVE_SOURCE_OUTPUT, 1),
         nullptr,
         {"remove output", "rebuild"},
         Refresh},
        {SYSPROP_SOURCE_STATE_LIST, 0, 0, kWithStorage, None(), SetInt(SYSPROP_SOURCE_STATE_LIST, 1), nullptr, rebuild,
         Refresh},
        {SYSPROP_ADD_SOURCE_STATE,
         0,
         0,
         kWithStorage,
         None(),
         SetInt(SYSPROP_ADD_SOURCE_STATE, 1),
         nullptr,
         {"add state", "rebuild"},
         Refresh},
        {SYSPROP_SOURCE_STATE_NAME, 1, 0, kNever, None(), OnItem(2, SetText(SYSPROP_SOURCE_STATE_NAME, "Stage", 1)),
         [](RemoteFileWorld& w, StorageDevice&) { EXPECT_EQ(SourceItem(w).states.at(1).name, "Stage"); }, rebuild,
         Refresh},
        {SYSPROP_DELETE_SOURCE_STATE,
         0,
         0,
         kWithStorage,
         None(),
         OnItem(2, SetInt(SYSPROP_DELETE_SOURCE_STATE, 1)),
         [](RemoteFileWorld& w, StorageDevice&) {
             // States row 0 is selected, so A is deleted and B moves to index 0.
             ASSERT_EQ(SourceItem(w).states.size(), 1u);
             EXPECT_EQ(SourceItem(w).states[0].name, "B");
         },
         {"fill sources", "rebuild"},
         Refresh},
        {SYSPROP_STATE_SOURCE_LIST, 0, 0, kWithStorage, None(), SetInt(SYSPROP_STATE_SOURCE_LIST, 1), nullptr, rebuild,
         Refresh},
        {SYSPROP_AVAILABLE_SOURCE_LIST, 0, 0, kWithStorage, None(), SetInt(SYSPROP_AVAILABLE_SOURCE_LIST, 1), nullptr,
         rebuild, Refresh},
        {SYSPROP_ADD_STATE_SOURCE,
         0,
         0,
         kWithStorage,
         None(),
         OnItem(2, SetInt(SYSPROP_ADD_STATE_SOURCE, 1)),
         [](RemoteFileWorld& w, StorageDevice&) {
             // The new source goes to state 0, the selected state row, not to the edited item's
             // other state.
             EXPECT_EQ(Channels(SourceItem(w).states.at(0).points), (std::vector<int32_t>{0, 1, 8}));
         },
         {"fill sources", "rebuild"},
         Refresh},
        {SYSPROP_REMOVE_STATE_SOURCE,
         0,
         0,
         kWithStorage,
         None(),
         OnItem(2, SetInt(SYSPROP_REMOVE_STATE_SOURCE, 1)),
         [](RemoteFileWorld& w, StorageDevice&) {
             // StateSources row 1 is selected, so channel 1 goes and channel 0 stays.
             EXPECT_EQ(Channels(SourceItem(w).states.at(0).points), (std::vector<int32_t>{0}));
         },
         {"fill sources", "rebuild"},
         Refresh},
        Unchanged(SYSPROP_VISIBLE_METER_LIST, 0, kWithStorage, None(), SetInt(SYSPROP_VISIBLE_METER_LIST, 1)),
        Unchanged(SYSPROP_AVAILABLE_METER_LIST, 0, kWithStorage, None(), SetInt(SYSPROP_AVAILABLE_METER_LIST, 1)),
        {SYSPROP_ADD_METER,
         0,
         0,
         kWithStorage,
         None(),
         OnItem(3, SetInt(SYSPROP_ADD_METER, 1)),
         [](RemoteFileWorld& w, StorageDevice&) {
             // The meter appended is the panel's MetersAvailable point on channel 9.
             EXPECT_EQ(Channels(MetersItem(w).targets), (std::vector<int32_t>{5, 6, 9}));
         },
         {"fill meters", "rebuild"},
         Refresh},
        {SYSPROP_REMOVE_METER,
         0,
         0,
         kWithStorage,
         None(),
         OnItem(3, SetInt(SYSPROP_REMOVE_METER, 1)),
         [](RemoteFileWorld& w, StorageDevice&) {
             // MetersVisible row 0 is selected, so channel 5 goes.
             EXPECT_EQ(Channels(MetersItem(w).targets), (std::vector<int32_t>{6}));
         },
         {"fill meters", "rebuild"},
         Refresh},
        // A basic page keeps no page-level values: it answers the empty value.
        Unchanged(SYSPROP_PAGE_VALUE, 0, kAlways, None(), SetInt(SYSPROP_PAGE_VALUE, 5)),
        {SYSPROP_STORE_PROGRESS, 0, 0, kAlways, Index(25), SetInt(SYSPROP_STORE_PROGRESS, 4),
         [](RemoteFileWorld& w, StorageDevice&) {
             // Done 4 of total 4 is kept: the progress test shows done equal to total is allowed,
             // while 5 would reset. The percent then reads 4 * 100 / 4 = 100.
             EXPECT_EQ(w.core->GetRemoteFileProgress().done, 4u);
             EXPECT_EQ(w.Get(SYSPROP_STORE_PROGRESS).GetInt(), 100);
         },
         rebuild, Refresh},
    };
    // The rows after ids 63 to 68 go last, so the list stays in id order.
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

// The defaulted operator== compares all four members, which lets EXPECT_EQ check every selection
// at once.
struct Selections {
    int32_t user, page, item, device;
    bool operator==(const Selections&) const = default;
};

Selections SelectionsOf(const CCore& core)
{
    // The chosen device is counted among the selections, so a set that changes it must have a
    // check.
    return {core.GetSelectedUser(), core.GetSelectedPage(), core.GetSelectedItem(), core.GetRemoteFileDevice()};
}

} // namespace

TEST(RemoteFileProperties, EachPropertyIsAvailableReadsAndSetsAsThePanelExpects)
{
    // Scratch folder for the logo file, so the file name and size are fully under the test's
    // control.
    CScratchFolder folder;
    const std::filesystem::path logo = folder / "new-logo.png";
    // A picture of exactly the largest size a logo may have: an SVG document padded with blanks.
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\">";
    // The closing tag is 6 characters, so the padding is 51200 minus the opening's length minus 6.
    // That makes the whole document exactly 51200 bytes, the size the set-image row expects.
    svg += std::string(51200 - svg.size() - 6, ' ') + "</svg>";
    // Written in binary mode so the byte count on disk is exactly the string's length.
    std::ofstream(logo, std::ios::binary) << svg;
    const std::vector<Row> rows = Rows(logo);

    // Every id of the remote-file panel has its row, once.
    std::vector<int32_t> ids;
    for (const Row& row : rows)
        ids.push_back(row.id);
    std::vector<int32_t> expectedIds;
    for (int32_t id = SYSPROP_STORE_REMOTE_FILE; id <= SYSPROP_STORE_PROGRESS; ++id)
        expectedIds.push_back(id);
    // ids and expectedIds must match element for element. A missing, duplicated or out-of-order
    // row stops the test here, before an availability string could be read against the wrong id.
    ASSERT_EQ(ids, expectedIds);

    // Availability under every condition.
    for (std::size_t c = 0; c < std::size(kConditions); ++c) {
        // A fresh world per condition, so state left by one condition never leaks into the next.
        RemoteFileWorld w;
        Establish(w, kConditions[c]);
        for (const Row& row : rows) {
            // The character at index c matches kConditions[c]; '0' or any other character means
            // unavailable.
            const bool expected = row.available[c] == '1';
            // IsParamAvailable is called on the class, not on w.core. The expectation still
            // changes with the world Establish has just built.
            EXPECT_EQ(CCore::IsParamAvailable(RemoteAddress(row.id, row.sub, row.extra)), expected)
                << "id " << row.id << ", " << kConditions[c].name;
        }
    }

    // Reads and sets in the standard condition, each from a fresh layout.
    for (const Row& row : rows) {
        SCOPED_TRACE("id " + std::to_string(row.id));
        // Each row gets its own world and layout, so a set that deletes or moves something never
        // affects the next row.
        RemoteFileWorld w;
        StorageDevice* storage = Establish(w, kConditions[kStandard]);
        ASSERT_NE(storage, nullptr);
        const CParamAddress address = RemoteAddress(row.id, row.sub, row.extra);
        // A fixed device key is not known before the device is made.
        const CParamValue expected =
            row.id == SYSPROP_REMOTE_FILE_DEVICE ? Index(storage->GetKey()).For(address) : row.get.For(address);
        // For the device row the expected key is known only after AddStorage runs, so it is built
        // here instead of in the row.
        EXPECT_EQ(w.core->GetParamValue(address), expected);

        // The bytes and selections are taken before the set, for rows with no check.
        const std::vector<char> before = FileBytes(w.File());
        const Selections selectionsBefore = SelectionsOf(*w.core);
        {
            // The script exists only for this set, inside its own block, so answers queued by a
            // row end with that row.
            ScopedModalScript modals;
            row.set(w, *storage, modals);
        }
        if (row.check) {
            // A row with a check also drops the unchanged-bytes and unchanged-selections
            // comparisons, as these rows change one or both.
            row.check(w, *storage);
        } else {
            EXPECT_EQ(FileBytes(w.File()), before);
            EXPECT_EQ(SelectionsOf(*w.core), selectionsBefore);
        }
        // The panel calls made by the set are taken whole and compared with the row's list, in
        // order.
        EXPECT_EQ(w.TakePanelCalls(), row.panelCalls);
        EXPECT_EQ(w.TakeRightPaneRepaints(), row.notice == Quiet ? 0 : 1);
        // This ties the Notice value to the call list, so a row cannot claim Refresh without
        // ending in a rebuild, or the other way around.
        EXPECT_EQ(row.notice == Refresh, !row.panelCalls.empty() && row.panelCalls.back() == "rebuild");
    }
}

namespace {

// A world in the standard condition, for the cases below.
class RemoteFilePropertiesTest : public ::testing::Test {
protected:
    // The storage pointer is set in the initializer list by calling Establish on w. w is declared
    // above storage, so it is already constructed when this runs.
    RemoteFilePropertiesTest() : storage(Establish(w, kConditions[kStandard])) {}

    RemoteFileWorld w;
    StorageDevice* storage;
};

} // namespace

TEST_F(RemoteFilePropertiesTest, TypedLockCodesAndPinsKeepToSixDecimalDigits)
{
    struct Case {
        int32_t id;
        int32_t value;
        std::string text;
        int32_t stored;
    };
    // A PIN is typed text read as decimal digits only: no octal for a leading
    // 0, no hexadecimal, no sign, nothing after the number.
    const Case cases[] = {
        {SYSPROP_REMOTE_LOCK_CODE, 999999, "", 999999},
        {SYSPROP_REMOTE_LOCK_CODE, 1000000, "", 4321},
        {SYSPROP_REMOTE_LOCK_CODE, -1, "", 4321},
        {SYSPROP_REMOTE_LOCK_CODE, 0, "", 0},
        {SYSPROP_REMOTE_USER_PIN, 0, "017", 17},
        {SYSPROP_REMOTE_USER_PIN, 0, " 42 ", 42},
        {SYSPROP_REMOTE_USER_PIN, 0, "999999", 999999},
        {SYSPROP_REMOTE_USER_PIN, 0, "1000000", 7},
        {SYSPROP_REMOTE_USER_PIN, 0, "0x1F", 7},
        {SYSPROP_REMOTE_USER_PIN, 0, "", 7},
        {SYSPROP_REMOTE_USER_PIN, 0, "-5", 7},
        {SYSPROP_REMOTE_USER_PIN, 0, "12a", 7},
        {SYSPROP_REMOTE_USER_PIN, 0, "99999999999999999999", 7},
    };
    // Each case starts from lock code 4321 and user 1's PIN 7, so any stored value other than
    // these shows the set was taken.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " '" + c.text + "' " + std::to_string(c.value));
        w.File().GetInfo().lockCode = 4321;
        w.File().GetUser(1)->pin = 7;
        if (c.id == SYSPROP_REMOTE_LOCK_CODE)
            w.SetInt(c.id, c.value);
        else
            w.SetText(c.id, c.text);
        // The lock code is set as an integer, while the PIN is set as text and parsed.
        const int32_t stored =
            c.id == SYSPROP_REMOTE_LOCK_CODE ? w.File().GetInfo().lockCode : w.File().GetUser(1)->pin;
        EXPECT_EQ(stored, c.stored);
        // A repaint is expected only when the value changed. Lock code 0 differs from 4321 and
        // repaints once, while the refused 1000000 leaves 4321 and repaints none.
        EXPECT_EQ(w.TakeRightPaneRepaints(), c.stored != (c.id == SYSPROP_REMOTE_LOCK_CODE ? 4321 : 7) ? 1 : 0);
    }
}

TEST_F(RemoteFilePropertiesTest, GainItemLimitsKeepMinimumBelowMaximumWithinTheirBounds)
{
    struct Case {
        const char* name;
        bool matrixTarget;
        int32_t id;
        int32_t typed;
        int32_t minimum, maximum; // after the set, from -2000 .. 1000
    };
    const Case cases[] = {
        {"minimum below -30 dB stops there", false, SYSPROP_GAIN_ITEM_MIN, -3500, -3000, 1000},
        {"minimum at the maximum is refused", false, SYSPROP_GAIN_ITEM_MIN, 1000, -2000, 1000},
        {"minimum just below the maximum", false, SYSPROP_GAIN_ITEM_MIN, 999, 999, 1000},
        {"maximum above +15 dB stops there", false, SYSPROP_GAIN_ITEM_MAX, 2000, -2000, 1500},
        {"a matrix point caps the maximum at 0 dB", true, SYSPROP_GAIN_ITEM_MAX, 2000, -2000, 0},
        {"maximum at the minimum is refused", false, SYSPROP_GAIN_ITEM_MAX, -2000, -2000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The gain item is reset to -2000 and 1000 before every case, so each limit is tested
        // against the same range.
        CRemoteGainChangeItemData& gain = GainItem(w);
        gain.minimum = -2000;
        gain.maximum = 1000;
        // Target kind 1 stands for the matrix point in the capped-maximum case. Kind 0 is the
        // ordinary target used otherwise.
        gain.targets = {Point(c.matrixTarget ? 1 : 0, 3)};
        // A minimum equal to the maximum is refused and one hundredth below it is accepted: 1000
        // leaves -2000, while 999 is stored.
        w.SetHundredths(c.id, c.typed);
        EXPECT_EQ(gain.minimum, c.minimum);
        EXPECT_EQ(gain.maximum, c.maximum);
    }
    // Another kind of item at the selection is left alone.
    w.core->SetSelectedItem(1);
    w.SetHundredths(SYSPROP_GAIN_ITEM_MAX, 500);
    // The gain maximum reads empty on a preset item.
    EXPECT_EQ(w.Get(SYSPROP_GAIN_ITEM_MAX), CParamValue());
    // Repaints are not taken between cases, so they add up. Cases one, three, four and five
    // changed a limit, giving 4; the two refused cases and the preset item add none.
    EXPECT_EQ(w.TakeRightPaneRepaints(), 4);
}

TEST_F(RemoteFilePropertiesTest, DeletingUsersAndPagesKeepsMasksAndSelectionsInStep)
{
    // Three users; Lobby is seen by all of them.
    w.SetInt(SYSPROP_ADD_REMOTE_USER, 1);
    w.File().GetPage(0)->SetUserMask(0b111);
    w.SetInt(SYSPROP_SELECTED_REMOTE_USER, 1);
    // Deleting Bob at index 1 removes bit 1 and shifts User 3's bit 2 down, so 0b111 becomes 0b11.
    // The selection stays 1, now pointing at User 3.
    w.SetInt(SYSPROP_DELETE_REMOTE_USER, 1);
    EXPECT_EQ(UserNames(w), (std::vector<std::string>{"Ann", "User 3"}));
    EXPECT_EQ(w.File().GetPage(0)->GetUserMask(), 0b11u);
    EXPECT_EQ(w.core->GetSelectedUser(), 1);
    // Deleting the last user moves the selection to the new last; the only one leaves none.
    w.SetInt(SYSPROP_DELETE_REMOTE_USER, 1);
    EXPECT_EQ(w.core->GetSelectedUser(), 0);
    // Deleting the last remaining user leaves the selection at -1.
    w.SetInt(SYSPROP_DELETE_REMOTE_USER, 1);
    EXPECT_EQ(w.core->GetSelectedUser(), -1);
    EXPECT_EQ(w.File().GetUserCount(), 0);
    // With no selection a delete does nothing.
    w.TakeRightPaneRepaints();
    w.SetInt(SYSPROP_DELETE_REMOTE_USER, 1);
    EXPECT_EQ(w.TakeRightPaneRepaints(), 0);

    // Hall, page 1, is selected; the drained panel calls leave only the delete's.
    w.SetInt(SYSPROP_SELECTED_REMOTE_PAGE, 1);
    w.TakePanelCalls();
    w.SetInt(SYSPROP_DELETE_REMOTE_PAGE, 1);
    EXPECT_EQ(w.core->GetSelectedPage(), 0);
    // The panel is rebuilt once after the delete and again for the moved selection.
    EXPECT_EQ(w.TakePanelCalls(), (std::vector<std::string>{"rebuild", "rebuild"}));
    // Deleting the only remaining page leaves the page selection at -1.
    w.SetInt(SYSPROP_DELETE_REMOTE_PAGE, 1);
    EXPECT_EQ(w.core->GetSelectedPage(), -1);
    EXPECT_EQ(w.File().GetPageCount(), 0);
}

TEST_F(RemoteFilePropertiesTest, ElevenUsersAreRefused)
{
    // The layout's two users plus eight adds reach the limit of 10.
    for (int i = 0; i < 8; ++i)
        w.SetInt(SYSPROP_ADD_REMOTE_USER, 1);
    ASSERT_EQ(w.File().GetUserCount(), 10);
    ScopedModalScript modals;
    // The eleventh add raises a message box, which is answered OK.
    modals->ExpectMessageBox(IDOK);
    w.SetInt(SYSPROP_ADD_REMOTE_USER, 1);
    EXPECT_EQ(modals->Asked().at(0).text, "Maximum number of remote file users = 10");
    EXPECT_EQ(w.File().GetUserCount(), 10);
    // Each of the eight adds set its bit on Hall, so its mask holds all ten bits: 0x3FF.
    EXPECT_EQ(w.File().GetPage(1)->GetUserMask(), 0x3FFu);
}

TEST_F(RemoteFilePropertiesTest, ProgressKeepsAFinishedStoreAndResetsPastTheEnd)
{
    struct Case {
        uint32_t total;
        int32_t done;
        bool kept;
    };
    // Done between 1 and total is kept. Done past total, done 0 and a total of 0 each reset active
    // and total to 0.
    const Case cases[] = {{3, 2, true}, {3, 3, true}, {3, 4, false}, {3, 0, false}, {0, 1, false}};
    for (const Case& c : cases) {
        // active and total are restored before each set, because a reset case clears them.
        CRemoteFileLoadSaveInfo& progress = w.core->GetRemoteFileProgress();
        progress.active = 1;
        progress.total = c.total;
        w.SetInt(SYSPROP_STORE_PROGRESS, c.done);
        EXPECT_EQ(progress.active, c.kept ? 1u : 0u) << c.total << " " << c.done;
        EXPECT_EQ(progress.total, c.kept ? c.total : 0u);
    }
    // The last case left total at 0, and the percent then reads 0.
    EXPECT_EQ(w.core->GetRemoteFileProgress().GetPercent(), 0u);
}

TEST_F(RemoteFilePropertiesTest, ALogoLargerThanFiftyKilobytesIsRefused)
{
    CScratchFolder folder;
    // One byte over the 51200-byte limit.
    std::ofstream(folder / "big.png", std::ios::binary) << std::string(51201, 'B');
    ScopedModalScript modals;
    modals->ExpectOpenFile((folder / "big.png").string());
    modals->ExpectMessageBox(IDOK);
    w.SetInt(SYSPROP_SET_REMOTE_IMAGE, 1);
    // Index 1 is the message box; index 0 is the open-file dialog.
    EXPECT_EQ(modals->Asked().at(1).text, "Logo file cannot exceed 50kB");
    EXPECT_EQ(w.File().GetLogo().bytes, (std::vector<uint8_t>{1, 2, 3}));
    // The refused set still repaints once, and that repaint is drained here before the next two
    // sets are counted.
    EXPECT_EQ(w.TakeRightPaneRepaints(), 1);
    // A file that is not there gets the same message; cancelling gets nothing.
    modals->ExpectOpenFile((folder / "missing.png").string());
    modals->ExpectMessageBox(IDOK);
    modals->ExpectOpenFile(std::nullopt);
    w.SetInt(SYSPROP_SET_REMOTE_IMAGE, 1);
    w.SetInt(SYSPROP_SET_REMOTE_IMAGE, 1);
    // Two modals from the first set, then the open-file dialog and message box for the missing
    // file, then the cancelled dialog, make five.
    EXPECT_EQ(modals->Asked().size(), 5u);
    // The two sets together repaint once.
    EXPECT_EQ(w.TakeRightPaneRepaints(), 1);
}

TEST_F(RemoteFilePropertiesTest, ALockedStoredFileAsksForItsLockCode)
{
    // A non-zero lock code on the stored file makes store, load and delete go through the lock
    // checks below.
    storage->GetRemoteFile()->GetInfo().lockCode = 135792;
    // typePin queues the PIN dialog with the given text typed into its PIN control, and the button
    // that closes it.
    const auto typePin = [](ScopedModalScript& modals, const char* pin, int button = IDOK) {
        modals->ExpectDialog({CDialogAction::SetText(CControlPanelPINDlg::IDC_PIN, pin)}, button);
    };
    {
        // Storing over it needs the same lock code in the edited file.
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        // The edited file's 4321 differs from the stored lock code, so the store is refused with a
        // message and the stored file keeps its name.
        w.SetInt(SYSPROP_STORE_REMOTE_FILE, 1);
        EXPECT_EQ(modals->Asked().at(0).text, "Cannot overwrite a locked remote file");
        EXPECT_EQ(storage->GetRemoteFile()->GetInfo().name, "Stored");
        w.File().GetInfo().lockCode = 135792;
        // With matching codes the store only asks for confirmation; cancelling it leaves the
        // stored file unchanged.
        modals->ExpectMessageBox(IDCANCEL);
        w.SetInt(SYSPROP_STORE_REMOTE_FILE, 1);
        EXPECT_EQ(modals->Asked().at(1).text,
                  "This will overwrite current remote file stored on this devce. Continue file store?");
        EXPECT_EQ(storage->GetRemoteFile()->GetInfo().name, "Stored");
    }
    {
        // A wrong code is told and loads nothing; cancelling the PIN dialog neither.
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        typePin(modals, "135791");
        modals->ExpectMessageBox(IDOK);
        // A load asks first to drop the edited file, then for the PIN, then reports the wrong PIN.
        // That report is the third modal, index 2.
        w.SetInt(SYSPROP_LOAD_REMOTE_FILE, 1);
        EXPECT_EQ(modals->Asked().at(2).text, "Wrong PIN number");
        // Delete asks for the PIN first; cancelling there stops it with the device's file kept.
        typePin(modals, "135792", IDCANCEL);
        w.SetInt(SYSPROP_DELETE_REMOTE_FILE, 1);
        EXPECT_EQ(w.File().GetInfo().name, "Front desk");
        EXPECT_TRUE(storage->HasRemoteFile());
    }
    {
        ScopedModalScript modals;
        // The right PIN is accepted and the delete then asks for confirmation at index 1, which is
        // cancelled, so the file stays.
        typePin(modals, "135792");
        modals->ExpectMessageBox(IDCANCEL);
        w.SetInt(SYSPROP_DELETE_REMOTE_FILE, 1);
        EXPECT_EQ(modals->Asked().at(1).text,
                  "This will delete remote file stored on this device. Continue remote file delete?");
        EXPECT_TRUE(storage->HasRemoteFile());
        // For a load the confirmation comes before the PIN dialog, so the box answered here is the
        // fourth modal in this block, at index 2.
        modals->ExpectMessageBox(IDOK);
        typePin(modals, "135792");
        w.SetInt(SYSPROP_LOAD_REMOTE_FILE, 1);
        EXPECT_EQ(modals->Asked().at(2).text,
                  "This will delete the current remote file being edited. Continue remote file load?");
        EXPECT_EQ(w.File().GetInfo().name, "Stored");
        // The lock code comes with the loaded file, as does its name.
        EXPECT_EQ(w.File().GetInfo().lockCode, 135792);
    }
}

TEST_F(RemoteFilePropertiesTest, ThreeWrongLockCodesLockOutTheStorageDevice)
{
    storage->GetRemoteFile()->GetInfo().lockCode = 135792;
    // With the edited file cleared, each load below is answered by only the PIN dialog and the
    // wrong-PIN message; no box to drop the edited file is queued.
    w.File().Clear();
    ScopedModalScript modals;
    for (int i = 0; i < 3; ++i) {
        modals->ExpectDialog({CDialogAction::SetText(CControlPanelPINDlg::IDC_PIN, "1")}, IDOK);
        modals->ExpectMessageBox(IDOK);
        w.SetInt(SYSPROP_LOAD_REMOTE_FILE, 1);
    }
    // Now not even asked: the time-out message, and the file stays.
    modals->ExpectMessageBox(IDOK);
    w.SetInt(SYSPROP_DELETE_REMOTE_FILE, 1);
    // After three wrong PINs the delete raises only this message, with no PIN dialog.
    EXPECT_EQ(modals->Asked().back().text, "PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.");
    EXPECT_TRUE(storage->HasRemoteFile());
    // The failed loads left the cleared edited file empty.
    EXPECT_TRUE(w.File().IsEmpty());
    // The wrong-attempt count for this device is reset through the core before the fixture is torn
    // down.
    w.core->ResetPinAttempts(storage);
}

TEST_F(RemoteFilePropertiesTest, SubIndexesOutsideTheirListsReadAndChangeNothing)
{
    // The source item is selected so the state-name set has states to index into.
    w.core->SetSelectedItem(2);
    const std::vector<char> before = FileBytes(w.File());
    // Two pages, two users, four items on the page, two states of the item.
    struct Case {
        int32_t page, user, item, state;
    };
    // Indexes just past the end (two pages, two users, four items, two states), -1, and values far
    // beyond.
    const Case cases[] = {{2, 2, 4, 2}, {-1, -1, -1, -1}, {1000, 33, 1000, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(w.Get(SYSPROP_REMOTE_PAGE_LIST, c.page), CParamValue());
        EXPECT_EQ(w.Get(SYSPROP_REMOTE_ITEM_LIST, c.item), CParamValue());
        // pageAccess varies the page with user 0. userAccess varies the user on page 1, which both
        // existing users can see.
        const CParamAddress pageAccess = RemoteAddress(SYSPROP_PAGE_USER_ACCESS, c.page, 0);
        const CParamAddress userAccess = RemoteAddress(SYSPROP_PAGE_USER_ACCESS, 1, c.user);
        // A page index out of range reads as a false bool, not as the empty value.
        EXPECT_EQ(w.core->GetParamValue(pageAccess), CParamValue(pageAccess, 0, PVT_BOOL));
        // Page 1 lets both users see it; a third user's bit reads as not set.
        EXPECT_EQ(w.core->GetParamValue(userAccess), CParamValue(userAccess, 0, PVT_BOOL));
        // The access sets and the state-name set use the same out-of-range indexes; the byte
        // comparison after the loop shows none of them changed anything.
        w.SetInt(SYSPROP_PAGE_USER_ACCESS, 1, c.page, 0);
        w.SetInt(SYSPROP_PAGE_USER_ACCESS, 1, 0, c.user);
        w.SetText(SYSPROP_SOURCE_STATE_NAME, "Stage", c.state);
    }
    EXPECT_EQ(FileBytes(w.File()), before);
}

TEST_F(RemoteFilePropertiesTest, SecretsReachNeitherTheLogNorStandardOutput)
{
    storage->GetRemoteFile()->GetInfo().lockCode = 246813;
    ScopedModalScript modals;
    // CaptureStdout comes from googletest's internal namespace and collects everything printed
    // until GetCapturedStdout.
    testing::internal::CaptureStdout();
    // A lock code and a PIN both pass through the core as sets.
    w.SetInt(SYSPROP_REMOTE_LOCK_CODE, 135792);
    w.SetText(SYSPROP_REMOTE_USER_PIN, "864213");
    // A load confirmed and given the correct stored PIN.
    modals->ExpectMessageBox(IDOK);
    modals->ExpectDialog({CDialogAction::SetText(CControlPanelPINDlg::IDC_PIN, "246813")}, IDOK);
    w.SetInt(SYSPROP_LOAD_REMOTE_FILE, 1);
    // A second load gets the confirmation box, a wrong PIN and the wrong-PIN message, so a wrong
    // attempt is recorded.
    modals->ExpectMessageBox(IDOK);
    modals->ExpectDialog({CDialogAction::SetText(CControlPanelPINDlg::IDC_PIN, "975310")}, IDOK);
    modals->ExpectMessageBox(IDOK);
    w.SetInt(SYSPROP_LOAD_REMOTE_FILE, 1);
    const std::string printed = testing::internal::GetCapturedStdout();
    // The wrong-attempt count is reset after capture stops, before the log and files are read.
    w.core->ResetPinAttempts(storage);
    // The log and every file in the application-data folder (the wrong-PIN list among them).
    std::string logged = w.core->GetLog().GetContent();
    // Walks every entry under the world's home folder, nested folders included.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(w.HomePath())) {
        // Only regular files that open are appended; directories and files that cannot be opened
        // are skipped.
        if (std::ifstream file{entry.path(), std::ios::binary}; entry.is_regular_file() && file)
            logged.append(std::istreambuf_iterator<char>(file), {});
    }
    // Each of the four codes the test typed or stored must be absent from both the printed output
    // and everything gathered.
    for (const char* secret : {"246813", "135792", "864213", "975310"}) {
        EXPECT_EQ(printed.find(secret), std::string::npos) << secret;
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
    }
}
