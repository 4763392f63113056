/*
 * Scoped switch for the shared frame simulation: construction enables it with four edge values,
 * and destruction resets it to default.
 */
#include "platform/testing/CLateFrameSimulator.h"

#include "platform/QtWindows.h"

CLateFrameSimulator::CLateFrameSimulator(int left, int top, int right, int bottom)
{
    PlatformQt::FrameSimulation() = {true, left, top, right, bottom};
}

CLateFrameSimulator::~CLateFrameSimulator()
{
    PlatformQt::FrameSimulation() = {};
}
