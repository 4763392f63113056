#pragma once
// A window frame as the X11 window managers give it: unknown (no margins) until a top-level window is
// shown, then the given margins. For tests of code that places windows by their frame. UI thread only.

class CLateFrameSimulator {
public:
    // Simulates the frame from now until the object ends.
    CLateFrameSimulator(int left, int top, int right, int bottom);
    ~CLateFrameSimulator();
    CLateFrameSimulator(const CLateFrameSimulator&) = delete;
    CLateFrameSimulator& operator=(const CLateFrameSimulator&) = delete;
};
