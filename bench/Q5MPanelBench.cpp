// The Q5M control panel at 1000 x 760 (a Q5M 4.8A): building it, a full repaint of its main page in the routing
// view and the repaint one level report causes there (see FourInputPanelBench.h).

#include "bench/FourInputPanelBench.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/q5m/Q5MPages.h"
#include "devices/q5m/panel/CQ5MControlPanel.h"

const BenchRegistrar kQ5MPanelBenchmarks([] {
    FourInputPanelBench::Register<CQ5MDevice, CQ5MControlPanel>("BM_Q5MPanel", 201, Q5MPages::kPageEQ);
});
