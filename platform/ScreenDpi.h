#pragma once
// The screen's logical dots per inch on the y axis, by which every pixel constant given for 96 dpi is scaled.

// Asks the primary screen; 96 when there is no screen (or no application object yet). UI thread only.
int QueryScreenDpi();

// The resolution the program draws at: the drawn interface's geometry and every font's point-to-pixel conversion
// (drawn text, device contexts, in-place editors) use it, so that text keeps its size relative to what it is laid
// out in. The program sets it once at start from QueryScreenDpi; 96 until then. Does not query the screen.
int GetDrawingDpi();
// A value of 0 or below stands for 96.
void SetDrawingDpi(int dpi);
