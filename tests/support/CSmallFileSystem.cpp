/*
 * Mounts a size-limited tmpfs over a scratch folder inside a private mount namespace and records
 * in m_reason which step failed when it cannot. Fill writes blocks until ENOSPC, FillLeaving
 * writes until a given number of bytes is left free, and MakeReadOnly remounts it read-only. The
 * destructor detaches the mount only when the constructor got as far as mounting it; the scratch
 * folder member is removed afterwards by its own destructor.
 */
#include "tests/support/CSmallFileSystem.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Reads errno at once, so it must be called right after the call that failed.
std::string Failure(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

CSmallFileSystem::CSmallFileSystem(std::size_t bytes)
{
    if (::unshare(CLONE_NEWNS) != 0) {
        m_reason = Failure("cannot make a private mount namespace");
        return;
    }
    // Without this the mount would travel back to the namespace it was copied from.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        m_reason = Failure("cannot make the mounts private");
        return;
    }
    // With the default of 64 * 1024 bytes this is "size=65536".
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        m_reason = Failure("cannot mount a small tmpfs");
        return;
    }
    m_mounted = true;
}

CSmallFileSystem::~CSmallFileSystem()
{
    if (m_mounted)
        ::umount2(Path().c_str(), MNT_DETACH);
}

bool CSmallFileSystem::Fill()
{
    const int fd = ::open((Path() / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::vector<char> block(4096, 'f');
    bool full = false;
    // Bounded: far more blocks than any small file system holds.
    for (int i = 0; i < 100000 && !full; ++i) {
        const ssize_t written = ::write(fd, block.data(), block.size());
        // Only ENOSPC counts as full; any other write error ends the loop and Fill returns false.
        full = written < 0 && errno == ENOSPC;
        if (written < 0 && !full)
            break;
    }
    ::close(fd);
    return full;
}

bool CSmallFileSystem::FillLeaving(std::size_t room)
{
    struct statvfs stats {};
    if (!m_mounted || ::statvfs(Path().c_str(), &stats) != 0)
        return false;
    // f_bavail counts the blocks free to unprivileged users; times the fragment size this gives
    // bytes, for example 10 blocks of 4096 give 40960.
    const std::size_t free = std::size_t(stats.f_bavail) * stats.f_frsize;
    // At or below room already: nothing has to be written, so it succeeds.
    if (free <= room)
        return true;
    const int fd = ::open((Path() / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::vector<char> block(64 * 1024, 'f');
    std::size_t left = free - room;
    while (left > 0) {
        const ssize_t written = ::write(fd, block.data(), std::min(left, block.size()));
        // A write that returns 0 or an error ends the loop with left above zero, so the call
        // returns false.
        if (written <= 0)
            break;
        left -= std::size_t(written);
    }
    ::close(fd);
    return left == 0;
}

bool CSmallFileSystem::MakeReadOnly()
{
    // Not mounted gives false without calling mount.
    return m_mounted && ::mount(nullptr, Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}
