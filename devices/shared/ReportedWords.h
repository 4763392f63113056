#pragma once
// A word a device reports by itself (a notification, a value no window acts on yet), handed to the main window
// with the device's key and the command it came with, the same way for every family.

#include <cstdint>

class CDevice;

// Posts the word to the main window through the device's owner; nothing without an owner. UI thread.
void PostReportedWord(CDevice& device, std::int32_t command, std::int32_t value);
