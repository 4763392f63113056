#pragma once
// Messages that the model, the devices and the panels send or post to the main
// window (and a few that dialogs receive). One list, so that every sender and
// the shell agree on the numbers. Parameters are zero unless stated.

#include "platform/WinTypes.h"

// wparam = CBaseControlPanel*: open the panel in a floating window. Sent.
constexpr UINT WM_OPEN_PANEL_WINDOW = WM_USER + 1;
// wparam = CBaseControlPanel*: bring the panel's floating window to the front. Sent.
constexpr UINT WM_RAISE_PANEL_WINDOW = WM_USER + 2;
// wparam = CBaseControlPanel*: forget the panel's floating window; the panel is being deleted. Sent.
constexpr UINT WM_PANEL_DELETED = WM_USER + 3;
// wparam = CBaseControlPanel*, lparam = heap RECT* that the receiver deletes: repaint that part of the
// panel's floating window. Posted.
constexpr UINT WM_INVALIDATE_PANEL_RECT = WM_USER + 4;
// wparam = the closing floating window. Posted by the window itself.
constexpr UINT WM_PANEL_WINDOW_CLOSED = WM_USER + 5;

// wparam = CDevice* (the device was added to the system).
constexpr UINT WM_DEVICE_ADDED = WM_USER + 10;
constexpr UINT WM_DEVICE_LIST_CHANGED = WM_USER + 11;
// wparam = CDevice*, 0 for every box.
constexpr UINT WM_DEVICE_TILE_CHANGED = WM_USER + 12;
// wparam = CDevice*.
constexpr UINT WM_DEVICE_CONNECTED = WM_USER + 13;
constexpr UINT WM_DEVICE_DISCONNECTED = WM_USER + 14;

constexpr UINT WM_REFRESH_LEFT_PANE = WM_USER + 20;
constexpr UINT WM_REFRESH_RIGHT_PANE = WM_USER + 21;
constexpr UINT WM_REFRESH_TOOLBAR = WM_USER + 22;
// wparam = CBaseControlPanel*, 0 for none in particular.
constexpr UINT WM_REFRESH_PANEL_WINDOW = WM_USER + 23;
constexpr UINT WM_REDRAW_MODULE_OBJECTS = WM_USER + 24;
constexpr UINT WM_REFRESH_REMOTE_EDITORS = WM_USER + 25;
// wparam = const std::vector<CIntRect>* owned by the sender: the right-hand view repaints these rectangles
// of its panel now. Sent on the user-interface thread only.
constexpr UINT WM_REDRAW_RIGHT_PANE_RECTS = WM_USER + 26;

// wparam = heap std::vector<CParamValue*>* whose values and vector the receiver deletes: values to apply
// with defer-redraw set.
constexpr UINT WM_APPLY_PARAM_VALUES = WM_USER + 30;
// The same for values that devices reported by themselves (repainted through the overlay lists).
constexpr UINT WM_DEVICE_PARAM_VALUES = WM_USER + 31;

// To the device's firmware window: wparam = progress 0..10000, lparam = CDevice*.
constexpr UINT WM_FIRMWARE_PROGRESS = WM_USER + 40;
// To the device's progress window: wparam = percent, lparam = CDevice*.
constexpr UINT WM_OPERATION_PROGRESS = WM_USER + 41;

// wparam = commit flag: an in-place edit box reports the end of editing to its view.
constexpr UINT WM_EDIT_HELPER_DONE = 0x8841;

// The update checker asks the program to end (posted by the main window to itself).
constexpr UINT WM_UPDATER_SHUTDOWN_REQUEST = WM_USER + 50;
