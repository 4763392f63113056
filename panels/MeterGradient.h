#pragma once

#include <memory>

class CBitmap;
class CDC;

// The picture every level bar's lit part is copied from: one bar wide, red at the top, yellow a quarter down and
// green at the bottom. Makes a new bitmap of the size, selects it into `dc` (made on first use, the previous bitmap
// released first) and paints it; the caller keeps both and copies rows out with BitBlt. UI thread only.
void MakeMeterGradient(std::unique_ptr<CDC>& dc, std::unique_ptr<CBitmap>& bitmap, int width, int height);
