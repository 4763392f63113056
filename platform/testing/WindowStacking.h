#pragma once
// What the window system is asked about a top-level window's place in the stacking order. For tests.
// UI thread only.

class CWnd;

// Whether the window is a top-level window kept above the window that owns it.
bool IsKeptAboveOwner(const CWnd& window);
