#pragma once
// Every interval and count of the device protocol in one record: how connections retry, tick, write again, keep
// alive and drop, and how often discovery asks. The program keeps the documented values; tests shrink them, so
// that a test of a rule takes milliseconds instead of the protocol's seconds. A connection and a discovery run take
// a copy when they start, so a change reaches only those started after it.

struct CConnectionTimings {
    int connectRetryMs = 3000;      // a TCP connect attempt not completed by then is abandoned for a new one
    int idleTickMs = 100;           // tick of an idle TCP connection
    int replyChecks = 10;           // checks of the reply wait before a message is written again
    int maxMissed = 3;              // more missed answers than this (writes again, keep-alives) drops the link
    int keepAliveSilenceMs = 1000;  // silence before a keep-alive, times (missed answers + 1)
    int reconnectDelayMs = 1000;    // a dropped bridge connection starts again after this
    int usbTickAfterReadMs = 5;     // tick of a bridge connection after a read
    int usbTickAfterIdleMs = 50;    // ... after an idle (all-zero) answer
    int firstDiscoveryMs = 5000;    // the second discovery request, after the one sent at once
    int discoveryIntervalMs = 1000; // every further discovery request
    // A check of the reply wait lasts the message's own wait, or at most this many milliseconds when above 0. Only
    // tests set it: the next message goes out at a check, so a message whose answer may take seconds (a recall)
    // would hold an answering emulator's queue that long; fewer replyChecks instead would leave a short message so
    // few milliseconds before its missing answers drop the link that a loaded machine drops it.
    int longestReplyCheckMs = 0;

    // The timings in force. Any thread.
    static CConnectionTimings Get();
    // Replaces them and returns the previous ones. Only while no connection or discovery run is starting.
    static CConnectionTimings Set(const CConnectionTimings& timings);
};
