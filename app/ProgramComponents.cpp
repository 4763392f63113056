#include "app/ProgramComponents.h"

#include "app/CProgramUserInterface.h"
#include "core/CFamilyRegistry.h"
#include "core/CFamilyViews.h"
#include "devices/q5m/Q5MFamily.h"
#include "devices/q5m/panel/Q5MViews.h"
#include "devices/r7a/R7AFamily.h"
#include "devices/r7a/panel/R7AViews.h"
#include "devices/r7b/R7BFamily.h"
#include "devices/r7b/panel/R7BViews.h"
#include "devices/r7c/R7CFamily.h"
#include "devices/r7c/panel/R7CViews.h"
#include "devices/wall/WallFamilies.h"
#include "devices/wall/panel/WallViews.h"
#include "devices/x9/X9Family.h"
#include "devices/x9/panel/X9Views.h"
#include "devices/zkn52/ZKN52Family.h"
#include "devices/zkn52/panel/ZKN52Views.h"

void RegisterDeviceFamilies()
{
    CFamilyRegistry& families = CFamilyRegistry::Instance();
    RegisterQ5MFamily(families);
    RegisterX9Family(families);
    RegisterR7AFamily(families);
    RegisterR7CFamily(families);
    RegisterWallFamilies(families);
    RegisterR7BFamily(families);
    RegisterZKN52Family(families);
}

void RegisterProgramComponents()
{
    RegisterDeviceFamilies();

    // Each family's panel library says how its devices are shown.
    CFamilyViewRegistry& views = CFamilyViewRegistry::Instance();
    RegisterQ5MViews(views);
    RegisterX9Views(views);
    RegisterR7AViews(views);
    RegisterR7CViews(views);
    RegisterWallViews(views);
    RegisterR7BViews(views);
    RegisterZKN52Views(views);

    static CProgramUserInterface userInterface;
    IUserInterface::Install(&userInterface);
}
