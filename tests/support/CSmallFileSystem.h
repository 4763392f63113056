#pragma once
// A small file system of the test's own, to fill a disk for real: a tmpfs mounted over a scratch folder in a
// private mount namespace of the calling thread, so that nothing outside the test process sees it. Mounting needs
// root; where it is refused, IsMounted is false and Reason says why, for the test to skip with.

#include "tests/support/CScratchFolder.h"

#include <cstddef>
#include <filesystem>
#include <string>

class CSmallFileSystem {
public:
    explicit CSmallFileSystem(std::size_t bytes = 64 * 1024);
    ~CSmallFileSystem();
    CSmallFileSystem(const CSmallFileSystem&) = delete;
    CSmallFileSystem& operator=(const CSmallFileSystem&) = delete;

    bool IsMounted() const { return m_mounted; }
    const std::string& Reason() const { return m_reason; }
    const std::filesystem::path& Path() const { return m_folder.Path(); }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return m_folder / name; }

    // Writes a filler file until the file system refuses more; false when it never did.
    bool Fill();
    // Writes a filler file that leaves about `room` bytes free (whole pages); false when it could not.
    bool FillLeaving(std::size_t room);
    // Mounts the file system again read-only: nothing, not even root, can create a file in it any more.
    bool MakeReadOnly();

private:
    CScratchFolder m_folder;
    bool m_mounted = false;
    std::string m_reason;
};
