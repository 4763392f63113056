#pragma once
// The check a locked thing runs before it opens: the PIN dialog for the device, with the wrong-PIN lock-out kept
// in the application-data folder (CPinAttemptList), so three wrong PINs lock PIN entry for that device for five
// minutes, across a restart. UI thread only.

#include <cstdint>
#include <string>

class CDevice;
class CWnd;

// True when the PIN entered equals `expected`. While the device is locked out it says so and fails without asking;
// a wrong PIN says "Wrong PIN number", is counted and fails; Cancel fails silently. The PIN is never logged.
bool CheckDevicePin(CDevice* device, const std::string& prompt, std::int32_t expected, int maxDigits,
                    CWnd* parent = nullptr);
