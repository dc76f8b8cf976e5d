/*
 * Runs the global start-up of libcurl and then GMime once per process, and registers their
 * shutdown in reverse order for normal exit.
 */
#include "core/exchange/MailLibraries.h"

#pragma push_macro("signals")
#undef signals
#include <curl/curl.h>
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <cstdlib>
#include <mutex>

void EnsureMailLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        g_mime_init();
        std::atexit([] {
            g_mime_shutdown();
            curl_global_cleanup();
        });
    });
}
