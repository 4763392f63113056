#pragma once

#include <cstdint>

class CImageHolder;

// The pictures every W3L panel shows: the maker's logo and the "Add" and "Remove" faces of the list buttons. The
// first panel made draws them, the last one gone frees them; between those they are shared. UI thread only.
namespace W3LPanelPictures {

void Acquire();
void Release();
// How many panels hold the pictures now.
int HolderCount();
// Null while no panel holds them.
CImageHolder* Logo();
CImageHolder* Add();
CImageHolder* Remove();
// The warning sign's size at 96 dpi; it is drawn in place, not kept.
constexpr int32_t kWarningSide = 18;

} // namespace W3LPanelPictures
