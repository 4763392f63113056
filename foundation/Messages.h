#pragma once
// Messages that the model, the devices and the panels send or post to the main
// window (and a few that other windows receive). One list, so that every sender
// and the shell agree on the numbers; the numbers are fixed, WM_USER + n.
// Parameters are zero unless stated. A word carries one plain value (a device
// key, a panel to compare with, a flag); anything more travels as a payload:
// posted with CWindow::PostMessage and a std::unique_ptr<CMessagePayload> (the
// window owns it and frees it), or sent with CWindow::SendMessage and a payload
// the sender keeps. Either way the handler borrows it with GetPayload<T>, where T
// is the type the message names below.

#include "foundation/CParamValue.h"
#include "foundation/types/CIntRect.h"
#include "platform/CMessagePayload.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <utility>
#include <vector>

// The payloads of the messages below.
using CPanelRectPayload = CPayload<CIntRect>;
using CPanelRectsPayload = CPayload<std::vector<CIntRect>>;
using CParamValuePayload = CPayload<CParamValue>;
using CParamValueListPayload = CPayload<std::vector<CParamValue>>;

// How far a device's long operation (a library load, a preset store) is.
struct COperationProgressPayload final : CMessagePayload {
    COperationProgressPayload(std::int32_t key, int percentDone) : deviceKey(key), percent(percentDone) {}
    std::int32_t deviceKey;
    int percent; // 0 to 100; 100 ends the operation
};

// How far a firmware upload is.
struct CFirmwareProgressPayload final : CMessagePayload {
    CFirmwareProgressPayload(std::int32_t key, int amount) : deviceKey(key), progress(amount) {}
    std::int32_t deviceKey;
    int progress; // 0 to 10000 (the confirmed end), or CDSPDevice::kFirmwareProgressFailed
};

// Values a device reported by itself (levels, meters, gain reductions), applied and repainted as one report.
struct CDeviceReportPayload final : CMessagePayload {
    CDeviceReportPayload(std::int32_t key, std::vector<CParamValue> reported, bool tile)
        : deviceKey(key), values(std::move(reported)), tileMeters(tile)
    {}
    std::int32_t deviceKey;
    std::vector<CParamValue> values;
    bool tileMeters; // the report moves the meters of the device's monitor tile too
};

// A word a device sent that no window acts on yet, with the command it came with.
struct CDeviceWordPayload final : CMessagePayload {
    CDeviceWordPayload(std::int32_t key, std::int32_t deviceCommand, std::int32_t word)
        : deviceKey(key), command(deviceCommand), value(word)
    {}
    std::int32_t deviceKey;
    std::int32_t command;
    std::int32_t value;
};

// A device travels in a posted message as its key, never as a pointer: the receiver looks the key up when the
// message arrives and drops the message quietly when the device is gone by then.
constexpr WPARAM DeviceKeyParam(std::int32_t key)
{
    return WPARAM(std::uint32_t(key));
}
constexpr std::int32_t DeviceKeyOf(WPARAM wParam)
{
    return std::int32_t(std::uint32_t(wParam));
}

// wparam = DeviceKeyParam(key) of the device added to the system (0, or a device gone since, changes nothing).
constexpr UINT WM_DEVICE_ADDED = WM_USER + 1;
// wparam = CBaseControlPanel*: forget the panel's floating window; the panel is being deleted. Sent.
constexpr UINT WM_PANEL_DELETED = WM_USER + 2;
// 3 to 5, 7, 9, 10 and 32 to 34 are kept free; the main window answers them with 1 and does nothing.
constexpr bool IsReservedMessage(UINT message)
{
    const UINT n = message - WM_USER;
    return message >= WM_USER && ((n >= 3 && n <= 5) || n == 7 || n == 9 || n == 10 || (n >= 32 && n <= 34));
}
// wparam = CBaseControlPanel*: open the panel in a floating window. Sent.
constexpr UINT WM_OPEN_PANEL_WINDOW = WM_USER + 6;
// wparam = CBaseControlPanel*: undo or redo brings back a closed panel window. Sent.
constexpr UINT WM_REOPEN_PANEL_WINDOW = WM_USER + 8;
// wparam = the closing floating window. Posted by the window itself, sent by undo and redo.
constexpr UINT WM_PANEL_WINDOW_CLOSED = WM_USER + 11;
// wparam = CBaseControlPanel*: bring the panel's floating window to the front. Sent.
constexpr UINT WM_RAISE_PANEL_WINDOW = WM_USER + 12;
// wparam = CBaseControlPanel*: repaint the whole floating window of that panel.
constexpr UINT WM_REFRESH_PANEL_WINDOW = WM_USER + 13;
// wparam = CBaseControlPanel*, payload CPanelRectPayload: repaint that part of the panel, in its floating window
// or in the right-hand view, whichever shows it. Posted.
constexpr UINT WM_INVALIDATE_PANEL_RECT = WM_USER + 14;
// To the device's firmware window: payload CFirmwareProgressPayload. Posted.
constexpr UINT WM_FIRMWARE_PROGRESS = WM_USER + 15;
// wparam = DeviceKeyParam(key). Posted by the connection, from the network thread.
constexpr UINT WM_DEVICE_CONNECTED = WM_USER + 17;
constexpr UINT WM_DEVICE_DISCONNECTED = WM_USER + 18;
// payload CParamValuePayload: one value to apply. Posted.
constexpr UINT WM_APPLY_PARAM_VALUE = WM_USER + 19;
// payload CParamValueListPayload: values to apply, in order, with defer-redraw set. Posted.
constexpr UINT WM_APPLY_PARAM_VALUES = WM_USER + 20;
// payload CDeviceReportPayload: values a device reported by itself, applied through the overlay lists and
// repainted at once (the meters they move, and the tile's meters when it says so). A report that arrives while a
// batch is being applied is dropped. Sent by the model on the user-interface thread, from the receive handler, so
// that a report costs no post of its own.
constexpr UINT WM_DEVICE_REPORT = WM_USER + 21;
// Every device tile of the monitor repaints whole.
constexpr UINT WM_DEVICE_TILE_CHANGED = WM_USER + 22;
constexpr UINT WM_REFRESH_LEFT_PANE = WM_USER + 23;
constexpr UINT WM_REFRESH_TOOLBAR = WM_USER + 24;
constexpr UINT WM_REFRESH_ALL_PANEL_WINDOWS = WM_USER + 25;
// wparam = CBaseControlPanel*: as WM_REFRESH_PANEL_WINDOW. Posted.
constexpr UINT WM_REPAINT_PANEL_WINDOW = WM_USER + 26;
constexpr UINT WM_REFRESH_RIGHT_PANE = WM_USER + 27;
// wparam = DeviceKeyParam(key): the device sent its status record (the device keeps it). Posted by receive
// handlers; no window acts on it yet.
constexpr UINT WM_DEVICE_STATUS_REPORTED = WM_USER + 28;
// payload CDeviceWordPayload: the device sent a notification or a reply word (commands 129 and 155 to 157). Posted
// by receive handlers; no window acts on it yet.
constexpr UINT WM_DEVICE_WORD_REPORTED = WM_USER + 29;
// The update checker asks the program to end (posted by the main window to itself).
constexpr UINT WM_UPDATER_SHUTDOWN_REQUEST = WM_USER + 30;
// To the device's progress window: payload COperationProgressPayload. Posted.
constexpr UINT WM_OPERATION_PROGRESS = WM_USER + 31;
// wparam = CBaseControlPanel*: its floating window takes the panel's title again. Posted.
constexpr UINT WM_PANEL_TITLE_CHANGED = WM_USER + 35;
constexpr UINT WM_REFRESH_REMOTE_EDITORS = WM_USER + 36;
// The device list, and a module box's place on the system view, changed: no window acts on them yet.
constexpr UINT WM_DEVICE_LIST_CHANGED = WM_USER + 37;
constexpr UINT WM_MODULE_OBJECT_MOVED = WM_USER + 41;
// The system view's module boxes repaint their slot indicators.
constexpr UINT WM_REDRAW_MODULE_OBJECTS = WM_USER + 40;
// payload CPanelRectsPayload: the right-hand view repaints these rectangles of its panel now. Sent on the
// user-interface thread only.
constexpr UINT WM_REDRAW_RIGHT_PANE_RECTS = WM_USER + 42;
// The system monitor repaints the meters of the tiles whose devices' values changed since it last did. Posted by
// the monitor itself, once for any number of changes before it arrives.
constexpr UINT WM_REDRAW_MONITOR_TILES = WM_USER + 43;

// A skinned scroll-bar frame lays itself out again: wparam = vertical bar present, lparam = bar on the left.
constexpr UINT WM_SKINSCROLL_RELAYOUT = WM_USER + 100;

// wparam = commit flag: an in-place edit box reports the end of editing to its view.
constexpr UINT WM_EDIT_HELPER_DONE = 0x8841;
