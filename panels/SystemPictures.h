#pragma once

#include <cstdint>
#include <memory>

class CImageHolder;

// The pictures of the toolbar and the system monitor, drawn by the program itself at their size at 96 dpi and
// known by the resource ids the panels ask for (4056 online on, 4057 online off, 4063 open, 4064 save, 4065 add
// device, 4066 delete device, 4067 undo, 4068 redo, 4069 mute on, 4070 mute off, 4074 the name beside the mute
// button, 4079 monitor, 4080 and 4087 links off and on, 4084 add rack, 4085 delete rack, 4086 and 4092
// snapshots off and on, 4098 preferences, 4124 remote file, 4104 and 4105 "Add" under and "Remove" over an
// arrow, 4030 the monitor's watermark). An id not among them gives an empty holder. UI thread only.
std::unique_ptr<CImageHolder> DrawSystemPicture(std::uint32_t id);
