#pragma once
// Writes a short text report when the program dies of a fatal signal (segmentation fault, bus error,
// arithmetic error, illegal instruction, abort), beside the program, so that a user can send it in. The report
// holds the signal, the time and a backtrace: no memory contents, no environment, no user data. Afterwards the
// signal takes its default course and the program still ends.

#include <ctime>
#include <filesystem>
#include <string>

class CCrashReporter {
public:
    // Installs the handlers, for reports named after `programPath` (empty: the running executable).
    // Returns false, and installs nothing, when the path is too long for a report name.
    // Call once, early, on the thread that starts the program.
    static bool Install(const std::filesystem::path& programPath = {});

    // The report file for a crash at `time`: the program path without its extension (if it has one) plus
    // "_YYYYMMDD_HHMMSS.dmp", in UTC.
    static std::string ReportPath(const std::string& programPath, std::time_t time);
};
