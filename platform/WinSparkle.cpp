/*
 * Provides the updater's C-style entry points by forwarding them to the CUpdateChecker singleton,
 * with null strings passed on as empty. Start-up checks quietly only when an automatic check is
 * due, the menu check always reports, and cleanup cancels.
 */
#include "platform/WinSparkle.h"

#include "platform/CUpdateChecker.h"

namespace {
win_sparkle_can_shutdown_callback_t g_canShutdown = nullptr;
win_sparkle_shutdown_request_callback_t g_shutdownRequest = nullptr;
} // namespace

void win_sparkle_set_appcast_url(const char* url)
{
    CUpdateChecker::Instance().SetFeedUrl(url ? url : "");
}

// The company name is ignored.
void win_sparkle_set_app_details(const char*, const char* appName, const char* appVersion)
{
    CUpdateChecker::Instance().SetAppDetails(appName ? appName : "", appVersion ? appVersion : "");
}

void win_sparkle_init()
{
    if (CUpdateChecker::IsAutomaticCheckDue())
        CUpdateChecker::Instance().Check(false);
}

void win_sparkle_cleanup()
{
    CUpdateChecker::Instance().Cancel();
}

void win_sparkle_check_update_with_ui()
{
    CUpdateChecker::Instance().Check(true);
}

void win_sparkle_set_automatic_check_for_updates(int state)
{
    // Any non-zero state turns automatic checks on.
    CUpdateChecker::SetAutomaticCheck(state != 0);
}

int win_sparkle_get_automatic_check_for_updates()
{
    return CUpdateChecker::AutomaticCheck() ? 1 : 0;
}

// Kept for the program; no installer is ever run, so neither is called.
void win_sparkle_set_can_shutdown_callback(win_sparkle_can_shutdown_callback_t callback)
{
    // Only stored; nothing here calls it.
    g_canShutdown = callback;
}

void win_sparkle_set_shutdown_request_callback(win_sparkle_shutdown_request_callback_t callback)
{
    g_shutdownRequest = callback;
}
