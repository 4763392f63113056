#pragma once

// The pages of the Q5M control panel, numbered as the page buttons' commands, and the views of its main page
// (numbered as the commands that show them; 29 shows neither). The device and its panel both speak them.
struct Q5MPages {
    enum Page : int {
        kPageMain = 0, // channel strips with the routing matrix or the limiters
        kPageEQ = 1,
        kPageDEQ = 2,
        kPagePresets = 3,
        kPageSystem = 4,
        kPageMonitor = 5,
    };
    enum View : int {
        kViewRouting = 8,
        kViewLimiters = 9,
        kViewLinkNames = 29,
    };
};
