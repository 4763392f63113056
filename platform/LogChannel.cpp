/*
 * Sends each line to the installed writer, or to standard error without one. One mutex guards both
 * the writer and every write, so lines never interleave.
 */
#include "platform/LogChannel.h"

#include <iostream>
#include <mutex>

namespace {

std::mutex g_logMutex;
std::function<void(const std::string&)> g_writer;

} // namespace

void WriteLogChannelLine(std::string_view text)
{
    const std::string line(text);
    std::lock_guard lock(g_logMutex);
    if (g_writer)
        g_writer(line);
    else
        std::cerr << line << std::endl;
}

void SetLogChannelWriter(std::function<void(const std::string&)> writer)
{
    std::lock_guard lock(g_logMutex);
    g_writer = std::move(writer);
}
