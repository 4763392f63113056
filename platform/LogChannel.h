#pragma once
// The one channel for the lines that record a failure the program handles without a word to the user (a settings
// write that failed, a save that could not be made durable, a damaged record that was skipped). The model routes the
// channel to its log file; before it does, and in programs without a model, the lines go to standard error. The
// foundation's LogError writes through it too, so the lines of every layer arrive whole and in order.
// Any thread.

#include <functional>
#include <string>
#include <string_view>

void WriteLogChannelLine(std::string_view text);

// Where the lines go from now on; an empty writer sends them back to standard error. The writer runs under the
// channel's own lock: it must not write to the channel or install a writer itself.
void SetLogChannelWriter(std::function<void(const std::string&)> writer);
