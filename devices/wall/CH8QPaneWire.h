#pragma once
// The wire form of an H8Q pane, as the store message carries it to the controller and the pane answer brings it
// back: total length, slot, kind, ARGB colour, a 60-byte name, then the kind's body (entries packed, integers
// little-endian, no device keys).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CRemoteControlItemData;
class CH8QSourceSelectItemData;

namespace h8q {

// Every pane message is built in a buffer of this size.
constexpr std::size_t kPaneBufferSize = 1500;
constexpr std::size_t kPaneHeadSize = 76;
constexpr std::size_t kNameField = 60;

// The pane in its wire form, the length word at its start equal to its size. Empty for a pane of no H8Q kind and
// for one whose form would not fit the buffer (the editors keep panes well inside it).
std::vector<std::uint8_t> EncodePane(std::int32_t slot, const CRemoteControlItemData& pane);

// The length a source-select pane's wire form has; 0 for null.
std::int32_t SourceSelectPaneSize(const CH8QSourceSelectItemData* pane);

// A pane read back from its wire form at `record`, `size` bytes available. Null, with the reason in `why`, when the
// record's length word does not lie within the bytes given, its kind is not 1 to 7 or a count runs past its
// length. Reads nothing outside the bytes given.
std::unique_ptr<CRemoteControlItemData> DecodePane(const std::uint8_t* record, std::size_t size, std::string& why);

} // namespace h8q
