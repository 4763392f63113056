#pragma once
// Where each lock byte sits in a family's settings record and preset header: what the "Create Locked Settings"
// dialog edits. A family's panel library registers its layout (CFamilyViews::lockLayout).

struct CLockLayout {
    int linkHeader; // header: outputs linked to output c, at linkHeader + c
    int peqBase;    // record: PEQ band b of output c at peqBase + peqStride * c + 40 * b
    int peqStride;
    int peqBands;     // bands with a box: 16 or 8
    int limiterBase;  // + 36c
    int delayBase;    // + 20c (or 20(i + c) when delayAfterInputs)
    int gainBase;     // + 28c (or 28(i + c) when gainAfterInputs)
    int highPassBase; // + 40c
    int lowPassBase;  // + 40c
    int bandGainBase; // + 28c; -1 when the family has none
    int firHeader;    // header byte of the whole-device FIR lock; -1 when the family has none
    bool afterInputs; // delay and gain blocks of the outputs follow the inputs' (X9)

    static const CLockLayout R7B;
    static const CLockLayout R7A;
    static const CLockLayout Q5M;
    static const CLockLayout X9;
};
