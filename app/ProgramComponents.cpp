#include "app/ProgramComponents.h"

#include "app/CProgramUserInterface.h"
#include "core/CFamilyRegistry.h"
#include "core/CFamilyViews.h"
#include "devices/q5m/panel/Q5MViews.h"
#include "devices/r7a/panel/R7AViews.h"
#include "devices/r7b/panel/R7BViews.h"
#include "devices/r7c/panel/R7CViews.h"
#include "devices/wall/panel/WallViews.h"
#include "devices/x9/panel/X9Views.h"
#include "devices/zkn52/panel/ZKN52Views.h"

namespace {

// One line per family: its traits, and how its devices are shown.
void RegisterFamilies(CFamilyRegistry& families, CFamilyViewRegistry& views)
{
    RegisterQ5M(families, views);
    RegisterX9(families, views);
    RegisterR7A(families, views);
    RegisterR7C(families, views);
    RegisterWall(families, views);
    RegisterR7B(families, views);
    RegisterZKN52(families, views);
}

} // namespace

void RegisterDeviceFamilies()
{
    // The views go to a registry nobody reads, so the devices made afterwards never get a panel.
    CFamilyViewRegistry unread;
    RegisterFamilies(CFamilyRegistry::Instance(), unread);
}

void RegisterProgramComponents()
{
    RegisterFamilies(CFamilyRegistry::Instance(), CFamilyViewRegistry::Instance());

    static CProgramUserInterface userInterface;
    IUserInterface::Install(&userInterface);
}
