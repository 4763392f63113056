#pragma once
// Messages that the model, the devices and the panels send or post to the main
// window (and a few that other windows receive). One list, so that every sender
// and the shell agree on the numbers; the numbers are fixed, WM_USER + n.
// Parameters are zero unless stated. A message with a record carries it as a
// payload (CWindow::PostMessage with a std::unique_ptr<CMessagePayload>): the
// window owns it and frees it, and the handler borrows it with GetPayload<T>.

#include "foundation/CParamValue.h"
#include "foundation/types/CIntRect.h"
#include "platform/CMessagePayload.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <vector>

// The payloads of the messages below, by value.
using CPanelRectPayload = CPayload<CIntRect>;
using CParamValuePayload = CPayload<CParamValue>;
using CParamValueListPayload = CPayload<std::vector<CParamValue>>;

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
// 3 to 5 are kept free; the main window answers them with 1 and does nothing.
constexpr UINT WM_RESERVED_FIRST = WM_USER + 3;
constexpr UINT WM_RESERVED_LAST = WM_USER + 5;
// wparam = CBaseControlPanel*: open the panel in a floating window. Sent.
constexpr UINT WM_OPEN_PANEL_WINDOW = WM_USER + 6;
constexpr UINT WM_OPEN_PANEL_WINDOW_2 = WM_USER + 7;
// wparam = CBaseControlPanel*: undo or redo brings back a closed panel window. Sent.
constexpr UINT WM_REOPEN_PANEL_WINDOW = WM_USER + 8;
// wparam = the closing floating window; 9 and 10 are handled as 11.
constexpr UINT WM_CLOSE_PANEL_WINDOW_9 = WM_USER + 9;
constexpr UINT WM_CLOSE_PANEL_WINDOW_10 = WM_USER + 10;
// wparam = the closing floating window. Posted by the window itself, sent by undo and redo.
constexpr UINT WM_PANEL_WINDOW_CLOSED = WM_USER + 11;
// wparam = CBaseControlPanel*: bring the panel's floating window to the front. Sent.
constexpr UINT WM_RAISE_PANEL_WINDOW = WM_USER + 12;
// wparam = CBaseControlPanel*: repaint the whole floating window of that panel.
constexpr UINT WM_REFRESH_PANEL_WINDOW = WM_USER + 13;
// wparam = CBaseControlPanel*, payload CPanelRectPayload: repaint that part of the panel's floating window.
// Posted.
constexpr UINT WM_INVALIDATE_PANEL_RECT = WM_USER + 14;
// To the device's firmware window: wparam = DeviceKeyParam(key), lparam = progress 0..10000.
constexpr UINT WM_FIRMWARE_PROGRESS = WM_USER + 15;
// wparam = DeviceKeyParam(key). Posted by the connection, from the network thread.
constexpr UINT WM_DEVICE_CONNECTED = WM_USER + 17;
constexpr UINT WM_DEVICE_DISCONNECTED = WM_USER + 18;
// payload CParamValuePayload: one value to apply. Posted.
constexpr UINT WM_APPLY_PARAM_VALUE = WM_USER + 19;
// payload CParamValueListPayload: values to apply, in order, with defer-redraw set. Posted.
constexpr UINT WM_APPLY_PARAM_VALUES = WM_USER + 20;
// The same for values that devices reported by themselves (repainted through the overlay lists). A report
// that arrives while a batch is being applied is dropped.
constexpr UINT WM_DEVICE_PARAM_VALUES = WM_USER + 21;
// wparam = DeviceKeyParam(key) or 0 for every tile, lparam = non-zero for the whole tile (else the meters only).
constexpr UINT WM_DEVICE_TILE_CHANGED = WM_USER + 22;
constexpr UINT WM_REFRESH_LEFT_PANE = WM_USER + 23;
constexpr UINT WM_REFRESH_TOOLBAR = WM_USER + 24;
constexpr UINT WM_REFRESH_ALL_PANEL_WINDOWS = WM_USER + 25;
// wparam = CBaseControlPanel*: as WM_REFRESH_PANEL_WINDOW. Posted.
constexpr UINT WM_REPAINT_PANEL_WINDOW = WM_USER + 26;
constexpr UINT WM_REFRESH_RIGHT_PANE = WM_USER + 27;
// Posted by receive handlers; nobody handles them and they carry no record.
constexpr UINT WM_DEVICE_REPLY_128 = WM_USER + 28;
constexpr UINT WM_DEVICE_REPLY_129 = WM_USER + 29;
// The update checker asks the program to end (posted by the main window to itself).
constexpr UINT WM_UPDATER_SHUTDOWN_REQUEST = WM_USER + 30;
// To the device's progress window: wparam = DeviceKeyParam(key), lparam = percent.
constexpr UINT WM_OPERATION_PROGRESS = WM_USER + 31;
constexpr UINT WM_DEVICE_REPLY_155 = WM_USER + 32;
constexpr UINT WM_DEVICE_REPLY_156 = WM_USER + 33;
constexpr UINT WM_DEVICE_REPLY_157 = WM_USER + 34;
// wparam = CBaseControlPanel*: its floating window takes the panel's title again. Posted.
constexpr UINT WM_PANEL_TITLE_CHANGED = WM_USER + 35;
constexpr UINT WM_REFRESH_REMOTE_EDITORS = WM_USER + 36;
constexpr UINT WM_DEVICE_LIST_CHANGED = WM_USER + 37;
constexpr UINT WM_REDRAW_MODULE_OBJECTS = WM_USER + 40;
constexpr UINT WM_MODULE_OBJECT_MOVED = WM_USER + 41;
// wparam = const std::vector<CIntRect>* owned by the sender: the right-hand view repaints these rectangles
// of its panel now. Sent on the user-interface thread only.
constexpr UINT WM_REDRAW_RIGHT_PANE_RECTS = WM_USER + 42;

// A skinned scroll-bar frame lays itself out again: wparam = vertical bar present, lparam = bar on the left.
constexpr UINT WM_SKINSCROLL_RELAYOUT = WM_USER + 100;

// wparam = commit flag: an in-place edit box reports the end of editing to its view.
constexpr UINT WM_EDIT_HELPER_DONE = 0x8841;
