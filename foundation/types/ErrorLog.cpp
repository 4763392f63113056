/*
 * Sends error lines to the platform log channel and turns the exception being handled into text.
 */
#include "foundation/types/ErrorLog.h"

#include "platform/LogChannel.h"

#include <exception>

void LogError(std::string_view text)
{
    WriteLogChannelLine(text);
}

void LogCurrentException(std::string_view failed)
{
    LogError(std::string(failed) + ": " + DescribeCurrentException());
}

std::string DescribeCurrentException()
{
    try {
        // Rethrows the exception in flight; with no exception in flight, throw; calls
        // std::terminate.
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

void SetErrorLogWriter(std::function<void(const std::string&)> writer)
{
    SetLogChannelWriter(std::move(writer));
}
