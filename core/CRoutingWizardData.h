#pragma once
// What the routing wizard hands to a device besides the mode and the links: per band its delay, gain and limiter
// threshold, and the crossover's frequency points with their filter types. Every opening of the wizard starts from
// these defaults, not from the device.

#include <array>
#include <cstdint>

struct CRoutingWizardData {
    static constexpr int kBands = 4;
    static constexpr int kPoints = 5;
    // The first band-delay, frequency, filter-type, gain and limiter entries of `values`.
    static constexpr int kDelay = 0;
    static constexpr int kFrequency = 4;
    static constexpr int kFilterType = 9;
    static constexpr int kGain = 14;
    static constexpr int kLimiter = 18;
    static constexpr int kCount = 22;

    // Band delays in microseconds; frequency points in 0.01 Hz (point 1 is the high-pass of band 1, each later one
    // the crossover after a band, the one after the last crossover the low-pass of the last band); high-pass
    // filter-type codes 100-111 at the points; band gains and limiter thresholds in 0.01 dB.
    std::array<std::int32_t, kCount> values{0,   0,   0,   0, 1000, 5000, 20000, 400000, 2000000, 108, 108,
                                            108, 108, 108, 0, 0,    0,    0,     0,      0,       0,   0};

    // The bands a crossover routing mode splits the signal into; 0 for a mode without crossover.
    static int BandsOfMode(std::int32_t mode)
    {
        switch (mode) {
        case 3:
            return 4;
        case 5:
        case 6:
            return 3;
        case 4:
        case 7:
            return 2;
        default:
            return 0;
        }
    }

    std::int32_t Delay(int band) const { return values[std::size_t(kDelay + band)]; }
    std::int32_t Frequency(int point) const { return values[std::size_t(kFrequency + point)]; }
    std::int32_t FilterType(int point) const { return values[std::size_t(kFilterType + point)]; }
    std::int32_t Gain(int band) const { return values[std::size_t(kGain + band)]; }
    std::int32_t Limiter(int band) const { return values[std::size_t(kLimiter + band)]; }
};
