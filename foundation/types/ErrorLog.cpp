#include "foundation/types/ErrorLog.h"

#include "platform/LogChannel.h"

#include <exception>

void LogError(std::string_view text)
{
    WriteLogChannelLine(text);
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
    SetLogChannelWriter(std::move(writer));
}
