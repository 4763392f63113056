#pragma once

// The pages of the X9 control panel, numbered as the page buttons' commands. The device and its panel both speak
// them.
struct X9Pages {
    enum Page : int {
        kPageMixer = 0,
        kPageEQ = 1,
        kPageDEQ = 2,
    };
};
