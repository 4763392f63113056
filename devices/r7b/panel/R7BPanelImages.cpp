/*
 * Builds one R7B picture set on the first call from its picture ids, pairing each of the three
 * logo ids with a text.
 */
#include "devices/r7b/panel/R7BPanelImages.h"

FourInputPanelImages& R7BPanelImages()
{
    static FourInputPanelImages images({4022, 4029, 4023, 4024, 4058, 4059, 4060, 4061, 4043, 4044, 4100, 4101, 4062,
                                        4063, 4064, 4076, 4030, 4115, 4093},
                                       {{4076, "ZKM61 Matrix"}, {4030, "ZKM61 Amplifier"}, {4115, "ZKM61"}});
    return images;
}
