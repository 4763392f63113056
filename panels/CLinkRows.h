#pragma once

#include <cstdint>
#include <vector>

class CDevice;

// Rows of one of the linking panel's device lists: one device per row, and the
// selected row. In the in-link list a row stands for the member with the same
// index; a null row is a member whose device is not in the system.
struct CLinkDeviceRows {
    std::vector<CDevice*> devices;
    int32_t selected = 0;
};

// Rows of one of the linking panel's channel lists: a device and a channel
// index per row, in two parallel vectors, and the selected row.
struct CLinkChannelRows {
    std::vector<CDevice*> devices;
    std::vector<int32_t> channels;
    int32_t selected = 0;
};
