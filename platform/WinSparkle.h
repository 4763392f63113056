#pragma once
// The update checker, with the functions the program calls at start-up, from its Help menu and from its
// preferences. A check reads the maker's appcast feed, compares the newest version in it with ours and tells
// the user whether an update is available and where to get it. It never downloads or runs an installer, so
// the shut-down callbacks are kept for the program's sake but never called. UI thread only.

// The feed's full address, e.g. CUpdateChecker::AppcastUrl().
void win_sparkle_set_appcast_url(const char* url);
// The program's name and version as the user knows them (the version is compared with the feed's).
void win_sparkle_set_app_details(const char* companyName, const char* appName, const char* appVersion);
// Starts the updater: with automatic checks on, checks quietly (at most once a day), telling the user only
// when an update is available.
void win_sparkle_init();
// Stops a check that is running; nothing is shown for it.
void win_sparkle_cleanup();
// Checks now and always tells the user the outcome, including "up to date" and failures.
void win_sparkle_check_update_with_ui();
void win_sparkle_set_automatic_check_for_updates(int state);
int win_sparkle_get_automatic_check_for_updates();

using win_sparkle_can_shutdown_callback_t = int (*)();
using win_sparkle_shutdown_request_callback_t = void (*)();
void win_sparkle_set_can_shutdown_callback(win_sparkle_can_shutdown_callback_t callback);
void win_sparkle_set_shutdown_request_callback(win_sparkle_shutdown_request_callback_t callback);
