#include "app/ProgramComponents.h"

#include "app/CProgramUserInterface.h"
#include "core/CFamilyRegistry.h"
#include "devices/q5m/Q5MFamily.h"
#include "devices/r7a/R7AFamily.h"
#include "devices/r7b/R7BFamily.h"
#include "devices/r7c/R7CFamily.h"
#include "devices/wall/WallFamilies.h"
#include "devices/x9/X9Family.h"
#include "devices/zkn52/ZKN52Family.h"

void RegisterProgramComponents()
{
    CFamilyRegistry& families = CFamilyRegistry::Instance();
    RegisterQ5MFamily(families);
    RegisterX9Family(families);
    RegisterR7AFamily(families);
    RegisterR7CFamily(families);
    RegisterWallFamilies(families);
    RegisterR7BFamily(families);
    RegisterZKN52Family(families);

    static CProgramUserInterface userInterface;
    IUserInterface::Install(&userInterface);
}
