// The R7A control panel at 1000 x 760 (an R7A-301): building it, a full repaint of its routing page and the
// repaint one level report causes there (see FourInputPanelBench.h).

#include "bench/FourInputPanelBench.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7a/R7APages.h"
#include "devices/r7a/panel/CR7AControlPanel.h"

const BenchRegistrar kR7APanelBenchmarks([] {
    FourInputPanelBench::Register<CR7ADevice, CR7AControlPanel>("BM_R7APanel", 301, R7APages::kPageEQ);
});
