#pragma once
// The screen's logical dots per inch on the y axis, by which every pixel constant given for 96 dpi is scaled.

// Asks the primary screen; 96 when there is no screen (or no application object yet). UI thread only.
int QueryScreenDpi();
