#pragma once
// The ten parameter blocks in which ZKN52 settings travel: 0 the 16 output delays; 1 the 16 network input gains;
// 2-5 the crosspoints into four outputs each (per output its 16 inputs); 6-9 four outputs each (per output its
// 16 EQ bands, the high- and low-pass in their short form, offset gain, output gain, limiter). Writing, reading
// and sizing walk the same list, so they never disagree.

#include <cstdint>

class CMendTally;
class CZKN52Settings;

namespace zkn52 {

constexpr int kBlocks = 10;
// The largest block (outputs 4(b-6)..+3, 1328 bytes) fits.
constexpr int kBlockCapacity = 1400;

// The size of block `block` in bytes; 0 for an unknown block.
int BlockSize(int block);
// Packs block `block` into `out` (kBlockCapacity bytes); the bytes written, 0 for an unknown block.
int WriteBlock(const CZKN52Settings& settings, int block, std::uint8_t* out);
// Unpacks block `block` from `length` bytes. False, with the settings untouched, for an unknown block or fewer
// bytes than it needs. What was mended is noted in `mended`.
bool ReadBlock(CZKN52Settings& settings, int block, const std::uint8_t* data, std::int64_t length, CMendTally& mended);

} // namespace zkn52
