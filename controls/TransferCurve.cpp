/*
 * Computes the settled output level in dB for an input level, for a soft-knee compressor and for
 * the four dynamic-EQ band modes, as pure functions of their arguments.
 */
#include "controls/TransferCurve.h"

float CompressorOutputLevel(float x, float threshold, float knee, float ratio)
{
    if (ratio < 1.0f)
        ratio = 1.0f;
    // v is the share of the rise above the threshold that is removed: ratio 4 gives 0.75, so with
    // threshold -20 an input of -10 comes out at -10 - 10 * 0.75 = -17.5.
    const double v = 1.0 - 1.0 / double(ratio);
    if (x <= threshold - knee)
        return x;
    if (x >= threshold + knee)
        return float(double(x) - double(x - threshold) * v);
    // Inside the knee (never reached when the knee is 0).
    const double c = v / (4.0 * double(knee));
    // At threshold + knee, d is twice the knee and the drop is knee * v, the same as the line
    // above, so the curves meet.
    const double d = double(x - threshold + knee);
    return float(double(x) - d * d * c);
}

float DynamicBandOutputLevel(float x, int32_t mode, float threshold, float ratio, float gain)
{
    if (ratio <= 0.0f)
        ratio = 1.0f; // no band to read: a straight line rather than infinities
    switch (mode) {
    case DBM_CUT_ABOVE: {
        if (x < threshold)
            return x;
        const float y = threshold + (x - threshold) / ratio;
        // Cut above with threshold -20, ratio 2 and gain 6: an input of 0 would fall to -10, 10 dB
        // below unity, so it is held at 0 - 6 = -6.
        return x - y > gain ? x - gain : y;
    }
    case DBM_BOOST_ABOVE: {
        if (x < threshold)
            return x;
        const float y = threshold + (x - threshold) * ratio;
        return y - x > gain ? x + gain : y;
    }
    case DBM_CUT_BELOW: {
        if (x > threshold)
            return x;
        const float y = threshold - (threshold - x) * ratio;
        return x - y > gain ? x - gain : y;
    }
    case DBM_BOOST_BELOW: {
        if (x > threshold)
            return x;
        const float y = threshold - (threshold - x) / ratio;
        return y - x > gain ? x + gain : y;
    }
    default:
        return 0.0f;
    }
}
