/*
 * Keeps the installed user interface in one atomic pointer, read and replaced whole.
 */
#include "core/IUserInterface.h"

#include <atomic>

namespace {

std::atomic<IUserInterface*> g_userInterface{nullptr};

} // namespace

IUserInterface* IUserInterface::Get()
{
    return g_userInterface.load();
}

void IUserInterface::Install(IUserInterface* ui)
{
    g_userInterface.store(ui);
}
