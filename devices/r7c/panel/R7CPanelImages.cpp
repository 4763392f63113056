/*
 * Builds the one set of R7C panel pictures on first use and hands that same set to every later
 * caller.
 */
#include "devices/r7c/panel/R7CPanelImages.h"

FourInputPanelImages& R7CPanelImages()
{
    // A function-local static, so it is built once, on the first call, and lives for the rest of
    // the program. The lists are the picture ids to load, the logo's pairing with the text R7C,
    // and two layout sizes for each id the last list names.
    static FourInputPanelImages images({4022, 4029, 4023, 4024, 4058, 4059, 4043, 4044, 4060, 4061,
                                        4063, 4064, 4100, 4101, 4104, 4105, 4119, 4045, 4093, kR7CLogoPicture},
                                       {{kR7CLogoPicture, "R7C"}},
                                       {{4022, 24, 36},
                                        {4029, 24, 36},
                                        {4023, 50, 15},
                                        {4024, 50, 15},
                                        {4058, 50, 15},
                                        {4059, 50, 15},
                                        {4043, 50, 20},
                                        {4044, 50, 20},
                                        {4060, 50, 20},
                                        {4061, 50, 20},
                                        {4100, 34, 20},
                                        {4101, 34, 20},
                                        {4104, 60, 24},
                                        {4105, 60, 24},
                                        {4119, 20, 20},
                                        {4045, 24, 24},
                                        {4093, 22, 20},
                                        {kR7CLogoPicture, 100, 56}});
    // A non-const reference, so every caller shares, and may change, this one set.
    return images;
}
