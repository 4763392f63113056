#include "devices/x9/panel/X9PanelImages.h"

FourInputPanelImages& X9PanelImages()
{
    static FourInputPanelImages images(
        {4022, 4029, 4023, 4024, 4058, 4059, 4076, 4030, 4089, 4072, 4090, 4107,
         4045, 4039, 4040, 4061, 4060, 4044, 4043, 4062, 4063, 4064, 4093},
        {{4030, "X9-B"}, {4072, "X9-D"}, {4089, "P9"}, {4107, "X9 Pro"}, {4090, "X9-229"}, {4076, "X9"}},
        // The fader caps are tall: the level meters are laid out from their height.
        {{4022, 24, 36}, {4029, 24, 36}});
    return images;
}
