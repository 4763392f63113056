#include "foundation/types/ErrorLog.h"

#include <exception>
#include <iostream>
#include <mutex>

namespace {

std::mutex g_mutex;
std::function<void(const std::string&)> g_writer;

} // namespace

void LogError(std::string_view text)
{
    const std::string line(text);
    std::lock_guard lock(g_mutex);
    if (g_writer)
        g_writer(line);
    else
        std::cerr << line << std::endl;
}

void LogCurrentException(std::string_view failed)
{
    std::string line(failed);
    try {
        throw;
    } catch (const std::exception& error) {
        line += ": ";
        line += error.what();
    } catch (...) {
        line += ": an exception that is not a std::exception";
    }
    LogError(line);
}

void SetErrorLogWriter(std::function<void(const std::string&)> writer)
{
    std::lock_guard lock(g_mutex);
    g_writer = std::move(writer);
}
