#include "app/ProgramComponents.h"

#include "app/CProgramUserInterface.h"
#include "core/CFamilyRegistry.h"
#include "devices/q5m/Q5MFamily.h"
#include "devices/q5m/panel/CQ5MTile.h"
#include "devices/r7a/R7AFamily.h"
#include "devices/q5m/panel/CQ5MControlPanel.h"
#include "devices/r7a/panel/CR7AControlPanel.h"
#include "devices/r7a/panel/CR7ATile.h"
#include "devices/r7b/R7BFamily.h"
#include "devices/r7b/panel/CR7BTile.h"
#include "devices/r7c/R7CFamily.h"
#include "devices/r7c/panel/CR7CTile.h"
#include "devices/wall/WallFamilies.h"
#include "devices/wall/panel/CH8QTile.h"
#include "devices/wall/panel/CW3LTile.h"
#include "devices/x9/X9Family.h"
#include "devices/x9/panel/CX9Tile.h"
#include "devices/zkn52/ZKN52Family.h"
#include "devices/zkn52/panel/CZKN52Tile.h"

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

    // Each family draws its devices with its own panel code.
    CQ5MTile::Register();
    CQ5MControlPanel::Register();
    CX9Tile::Register();
    CR7ATile::Register();
    CR7AControlPanel::Register();
    CR7CTile::Register();
    CW3LTile::Register();
    CH8QTile::Register();
    CR7BTile::Register();
    CZKN52Tile::Register();

    static CProgramUserInterface userInterface;
    IUserInterface::Install(&userInterface);
}
