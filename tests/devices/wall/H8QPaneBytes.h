#pragma once
// The sample panes' wire and archive forms written out from the layout tables.

#include "tests/devices/wall/H8QBytes.h"

namespace h8q_test {

// The store message's payload for the sample pane of the kind in the slot.
std::vector<std::uint8_t> SampleWire(std::int32_t kind, std::int32_t slot);
// The sample pane's archive record (base record, then the kind's).
std::vector<std::uint8_t> SampleArchive(std::int32_t kind);

} // namespace h8q_test
