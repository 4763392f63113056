#pragma once

#include <functional>
#include <string>
#include <string_view>

// Failures the program handles without telling the user (a damaged record that is skipped, a connection dropped
// after an error) still leave one line each, so that a log shows why something went missing. The model routes the
// lines to its log file; before it does, and in programs without a model, they go to standard error. They share
// the platform's log channel (platform/LogChannel.h), so the platform's own lines land in the same place.
// Any thread may call these.

void LogError(std::string_view text);

// Only inside a catch block: logs "<failed>: <what the exception says>" for the exception being handled.
void LogCurrentException(std::string_view failed);
// Only inside a catch block: what the exception being handled says.
std::string DescribeCurrentException();

// Where the lines go from now on; an empty writer sends them back to standard error. The writer runs under the
// log's own lock, so lines from several threads arrive whole; it must not log or install a writer itself.
void SetErrorLogWriter(std::function<void(const std::string&)> writer);
