#include "platform/CCrashReporter.h"

#include "platform/CAppFolders.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstring>

// Everything the handler touches is prepared at installation: it only formats into fixed buffers and calls
// functions that are safe in a signal handler (time, open, write, close, sigaction, raise), plus
// backtrace_symbols_fd, which writes straight to the file without allocating.

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kPathCapacity = 4096;
constexpr int kMaxFrames = 64;

char g_base[kPathCapacity];    // the program path without its extension
char g_program[kPathCapacity]; // the program path, for the report's first lines
volatile sig_atomic_t g_handling = 0;
std::array<char, 64 * 1024> g_altStack;

// A small writer into a fixed buffer; whatever does not fit is cut off.
struct Text {
    char* data;
    size_t capacity;
    size_t size = 0;

    void Add(const char* text)
    {
        while (*text && size + 1 < capacity)
            data[size++] = *text++;
        data[size] = '\0';
    }
    void AddNumber(unsigned long long value, int minDigits = 1)
    {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = char('0' + value % 10);
            value /= 10;
        } while (value && count < 24);
        while (count < minDigits && count < 24)
            digits[count++] = '0';
        char out[25];
        for (int i = 0; i < count; ++i)
            out[i] = digits[count - 1 - i];
        out[count] = '\0';
        Add(out);
    }
    void AddHex(uintptr_t value)
    {
        char out[2 + 2 * sizeof(uintptr_t) + 1] = "0x";
        for (size_t i = 0; i < 2 * sizeof(uintptr_t); ++i)
            out[2 + i] = "0123456789abcdef"[(value >> (4 * (2 * sizeof(uintptr_t) - 1 - i))) & 0xF];
        out[sizeof(out) - 1] = '\0';
        Add(out);
    }
};

struct UtcTime {
    long long year;
    unsigned month, day, hour, minute, second;
};

// Days since 1970-01-01 to a civil date (proleptic Gregorian), without the C library's time zone code.
UtcTime ToUtc(std::time_t time)
{
    long long seconds = static_cast<long long>(time);
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    UtcTime utc;
    utc.day = unsigned(dayOfYear - (153 * mp + 2) / 5 + 1);
    utc.month = unsigned(mp < 10 ? mp + 3 : mp - 9);
    utc.year = yearOfEra + era * 400 + (utc.month <= 2 ? 1 : 0);
    utc.hour = unsigned(rest / 3600);
    utc.minute = unsigned(rest / 60 % 60);
    utc.second = unsigned(rest % 60);
    return utc;
}

void AddStamp(Text& text, std::time_t time)
{
    const UtcTime utc = ToUtc(time);
    text.Add("_");
    text.AddNumber(static_cast<unsigned long long>(utc.year < 0 ? 0 : utc.year), 4);
    text.AddNumber(utc.month, 2);
    text.AddNumber(utc.day, 2);
    text.Add("_");
    text.AddNumber(utc.hour, 2);
    text.AddNumber(utc.minute, 2);
    text.AddNumber(utc.second, 2);
    text.Add(".dmp");
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

void WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written <= 0)
            return;
        data += written;
        size -= size_t(written);
    }
}

void WriteReport(int signal, const siginfo_t* info)
{
    const std::time_t now = time(nullptr);
    char path[kPathCapacity + 32];
    Text pathText{path, sizeof(path)};
    pathText.Add(g_base);
    AddStamp(pathText, now);
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;

    char header[kPathCapacity + 512];
    Text text{header, sizeof(header)};
    const UtcTime utc = ToUtc(now);
    text.Add("Sondera crash report\nProgram: ");
    text.Add(g_program);
    text.Add("\nTime (UTC): ");
    text.AddNumber(static_cast<unsigned long long>(utc.year < 0 ? 0 : utc.year), 4);
    text.Add("-");
    text.AddNumber(utc.month, 2);
    text.Add("-");
    text.AddNumber(utc.day, 2);
    text.Add(" ");
    text.AddNumber(utc.hour, 2);
    text.Add(":");
    text.AddNumber(utc.minute, 2);
    text.Add(":");
    text.AddNumber(utc.second, 2);
    text.Add("\nSignal: ");
    text.AddNumber(unsigned(signal));
    text.Add(" (");
    text.Add(SignalName(signal));
    text.Add(")\n");
    // Only a fault raised by the processor has an address worth showing.
    if (info && info->si_code > 0 && signal != SIGABRT) {
        text.Add("Fault address: ");
        text.AddHex(reinterpret_cast<uintptr_t>(info->si_addr));
        text.Add("\n");
    }
    text.Add("Backtrace:\n");
    WriteAll(fd, header, text.size);

    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    backtrace_symbols_fd(frames, count, fd);
    close(fd);
}

void OnFatalSignal(int signal, siginfo_t* info, void*)
{
    if (!g_handling) {
        g_handling = 1;
        WriteReport(signal, info);
    }
    // Let the signal take its default course: the program ends as it would have without us.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

} // namespace

std::string CCrashReporter::ReportPath(const std::string& programPath, std::time_t time)
{
    std::filesystem::path base(programPath);
    if (base.has_extension())
        base.replace_extension();
    std::string stamp(32, '\0');
    Text text{stamp.data(), stamp.size()};
    AddStamp(text, time);
    stamp.resize(text.size);
    return base.string() + stamp;
}

bool CCrashReporter::Install(const std::filesystem::path& programPath)
{
    const std::filesystem::path program = programPath.empty() ? CAppFolders::ExecutablePath() : programPath;
    std::filesystem::path base = program;
    if (base.has_extension())
        base.replace_extension();
    const std::string programText = program.string(), baseText = base.string();
    if (programText.empty() || programText.size() >= kPathCapacity)
        return false;
    std::memcpy(g_program, programText.c_str(), programText.size() + 1);
    std::memcpy(g_base, baseText.c_str(), baseText.size() + 1);

    // The first backtrace loads its unwinder, which allocates; do that now rather than in the handler.
    void* warmUp[2];
    backtrace(warmUp, 2);

    // A separate stack, so that a stack overflow can still be reported.
    stack_t stack{};
    stack.ss_sp = g_altStack.data();
    stack.ss_size = g_altStack.size();
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
    g_handling = 0;
    return true;
}
