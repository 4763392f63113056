#pragma once

#include <cstdint>

class CImageHolder;

// The pictures every H8Q panel shows: the logo of each model, the lit face of a tab button on model 407, the
// "Add" and "Remove" faces of the list buttons and the three screen orientations, each plain and selected. The
// first panel made draws them, the last one gone frees them; between those they are shared. UI thread only.
namespace H8QPanelPictures {

void Acquire();
void Release();
// How many panels hold the pictures now.
int HolderCount();
// Null while no panel holds them, and for a model that is not an H8Q.
CImageHolder* Logo(int32_t model);
CImageHolder* SelectedTab();
CImageHolder* Add();
CImageHolder* Remove();
// Orientation 0 portrait with the key at the bottom, 1 landscape with the key at the left, 2 landscape with the
// key at the right.
CImageHolder* Orientation(int orientation, bool selected);

} // namespace H8QPanelPictures
