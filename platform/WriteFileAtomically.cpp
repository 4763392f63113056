#include "platform/WriteFileAtomically.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Written against the system calls rather than QSaveFile: QSaveFile keeps small
// writes in its buffer and commits even when flushing that buffer fails, so a
// full disk replaced the old file with an empty one and reported success, and
// it ignores a failed sync and never syncs the folder.

namespace {

namespace fs = std::filesystem;

std::mutex g_hookMutex;
AtomicWriteFaultHook g_hook;

// The errno value of an injected failure of the step; 0 when there is none.
int InjectedFault(AtomicWriteStep step, const fs::path& target)
{
    AtomicWriteFaultHook hook;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_hook;
    }
    return hook ? hook(step, target) : 0;
}

// Runs the system call of a step, or fails it with the injected error; a call
// cut short by a signal is made again. The call's result, with errno set.
template <class Call>
auto RunStep(AtomicWriteStep step, const fs::path& target, Call call) -> decltype(call())
{
    if (const int error = InjectedFault(step, target)) {
        errno = error;
        return -1;
    }
    decltype(call()) result;
    do {
        result = call();
    } while (result == -1 && errno == EINTR);
    return result;
}

bool WriteAll(int fd, std::string_view bytes, const fs::path& target)
{
    while (!bytes.empty()) {
        const ssize_t written =
            RunStep(AtomicWriteStep::Write, target, [&] { return ::write(fd, bytes.data(), bytes.size()); });
        if (written < 0)
            return false;
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(size_t(written));
    }
    return true;
}

// Closes the descriptor whatever happens; false when the close reported an
// error (a network file system reports a failed write-back only there).
bool Close(int fd, const fs::path& target)
{
    const int error = InjectedFault(AtomicWriteStep::Close, target);
    // Never retried: on Linux the descriptor is gone even when close fails.
    const bool closed = ::close(fd) == 0;
    if (error != 0)
        errno = error;
    return closed && error == 0;
}

std::string RandomSuffix()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<size_t> pick(0, sizeof(kLetters) - 2);
    std::string suffix(8, ' ');
    for (char& c : suffix)
        c = kLetters[pick(random)];
    return suffix;
}

// A new, empty file beside the target that nobody else uses; -1 on failure.
int CreateTemporary(const fs::path& target, fs::path& temporary)
{
    const fs::path folder = target.parent_path();
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = folder / (target.filename().string() + "." + RandomSuffix());
        const int fd = RunStep(AtomicWriteStep::Create, target, [&] {
            return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        });
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Makes the rename durable. A folder that cannot be opened or a file system
// that cannot sync folders leaves the rename as durable as it gets.
bool SyncFolder(const fs::path& folder, const fs::path& target)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const int synced = RunStep(AtomicWriteStep::SyncFolder, target, [&] { return ::fsync(fd); });
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced == 0 || error == EINVAL || error == ENOTSUP;
}

// Whether this user may not write the existing file at target. The permission bits are read as well as asked
// about: the superuser may write any file, but a file without a write bit is one its owner made read-only.
bool IsReadOnlyFile(const fs::path& target)
{
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0)
        return false;
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0;
}

const char* StepName(AtomicWriteStep step)
{
    switch (step) {
    case AtomicWriteStep::CheckTarget:
        return "checking that the file may be written";
    case AtomicWriteStep::Create:
        return "creating the temporary file";
    case AtomicWriteStep::Write:
        return "writing";
    case AtomicWriteStep::Sync:
        return "syncing the file";
    case AtomicWriteStep::Close:
        return "closing the file";
    case AtomicWriteStep::Rename:
        return "renaming over the old file";
    case AtomicWriteStep::SyncFolder:
        return "syncing the folder";
    }
    return "an unknown step";
}

} // namespace

std::string AtomicWriteResult::Describe() const
{
    if (error == 0)
        return {};
    return std::string(StepName(failedStep)) + " failed: " + std::strerror(error);
}

AtomicWriteResult WriteFileAtomically(const fs::path& path, std::string_view bytes)
{
    AtomicWriteResult result;
    const auto fail = [&](AtomicWriteStep step) {
        result.failedStep = step;
        result.error = errno != 0 ? errno : EIO;
        return result;
    };
    errno = 0;
    if (path.empty())
        return fail(AtomicWriteStep::CheckTarget);
    std::error_code error;
    // A link stays a link: the file it points to is the one replaced.
    fs::path target = fs::is_symlink(path, error) ? fs::canonical(path, error) : fs::absolute(path, error);
    if (error || target.filename().empty()) {
        errno = error ? error.value() : EINVAL;
        return fail(AtomicWriteStep::CheckTarget);
    }

    // The rename would replace a read-only file as easily as any other: only the folder's permissions count.
    const auto checkTarget = [&] {
        if (!IsReadOnlyFile(target))
            return 0;
        errno = EACCES;
        return -1;
    };
    if (RunStep(AtomicWriteStep::CheckTarget, target, checkTarget) != 0)
        return fail(AtomicWriteStep::CheckTarget);

    fs::path temporary;
    const int fd = CreateTemporary(target, temporary);
    if (fd < 0)
        return fail(AtomicWriteStep::Create);
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);

    AtomicWriteStep failed = AtomicWriteStep::Write;
    bool written = WriteAll(fd, bytes, target);
    if (written) {
        failed = AtomicWriteStep::Sync;
        written = RunStep(AtomicWriteStep::Sync, target, [&] { return ::fsync(fd); }) == 0;
    }
    int failure = errno;
    const bool closed = Close(fd, target);
    if (written && !closed) {
        failed = AtomicWriteStep::Close;
        failure = errno;
    }
    if (written && closed &&
        RunStep(AtomicWriteStep::Rename, target, [&] { return ::rename(temporary.c_str(), target.c_str()); }) != 0) {
        failed = AtomicWriteStep::Rename;
        failure = errno;
        written = false;
    }
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        errno = failure;
        return fail(failed);
    }
    result.replaced = true;
    if (!SyncFolder(target.parent_path(), target))
        return fail(AtomicWriteStep::SyncFolder);
    result.durable = true;
    return result;
}

bool AppendToFile(const fs::path& path, std::string_view bytes)
{
    if (path.empty())
        return false;
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    const off_t oldSize = ::lseek(fd, 0, SEEK_END);
    bool written = oldSize >= 0;
    if (const int error = InjectedFault(AtomicWriteStep::Write, path)) {
        errno = error;
        written = false;
    }
    while (written && !bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        if (written)
            bytes.remove_prefix(size_t(n));
    }
    // A write cut short (a full disk) takes back what it wrote, so the file never ends in part of an append.
    if (!written && oldSize >= 0)
        (void)::ftruncate(fd, oldSize);
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

void SetAtomicWriteFaultHook(AtomicWriteFaultHook hook)
{
    std::lock_guard lock(g_hookMutex);
    g_hook = std::move(hook);
}
