/*
 * Maps a model code to its tile picture with a switch. Several codes share one picture, and any
 * code not listed gets the default.
 */
#include "devices/shared/DspTilePictures.h"

std::uint32_t DspTilePictureId(std::int32_t modelCode)
{
    switch (modelCode) {
    case 305:
    case 306:
    case 313:
    case 314:
        return 4074;
    case 315:
    case 316:
        return 4075;
    case 303:
    case 304:
        return 4089;
    case 318:
        return 4108;
    case 235:
        return 4110;
    case 240:
    case 317:
        return 4114;
    case 241:
        return 4116;
    case 320:
        return 4131;
    case 321:
        return 4132;
    case 322:
        return 4133;
    default:
        return 4081;
    }
}
