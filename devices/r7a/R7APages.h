#pragma once

// The pages of the R7A control panel, numbered as the page buttons' commands, and the views of its main page
// (numbered as the commands that show them). The device and its panel both speak them.
struct R7APages {
    enum Page : int {
        kPageMain = 0, // channel strips with the routing matrix or the limiters
        kPageEQ = 1,
        kPageDEQ = 2,
        kPageGEQ = 3,
        kPagePresets = 4,
        kPageSystem = 5,
        kPageMonitor = 6,
    };
    enum View : int {
        kViewRouting = 9,
        kViewLimiters = 10,
    };
};
