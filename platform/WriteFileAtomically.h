#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// The steps of one atomic write, in their order. CheckTarget refuses an existing file that is read-only.
enum class AtomicWriteStep { CheckTarget, Create, Write, Sync, Close, Rename, SyncFolder };

// What one atomic write did. True (as a condition) when the file at the path now holds the new bytes.
struct AtomicWriteResult {
    // The new file replaced the old one.
    bool replaced = false;
    // The rename was made durable too. False with `replaced` when only the folder sync after the rename failed:
    // the file is saved, but the rename may not outlast a power loss.
    bool durable = false;
    // The step that failed first and its errno value; error 0 when none did.
    AtomicWriteStep failedStep = AtomicWriteStep::CheckTarget;
    int error = 0;

    explicit operator bool() const { return replaced; }
    // "<step> failed: <system's text of the error>", for a log line; empty when no step failed.
    std::string Describe() const;
};

// Replaces the file at path with bytes: they are written to a temporary file in the same folder, synced to disk and
// renamed over the old file, and then the folder is synced so that the rename itself survives a power loss. A crash
// or a full disk mid-write leaves either the old or the new file, never a torn one. An existing file that is
// read-only (no write permission bit set, or not writable by this user) is refused as a read-only folder would be.
// When anything before the rename fails the old file is left byte for byte as it was and the temporary file is
// removed. Logs nothing (the program's log file is written through it): the caller tells what the result says. Any
// thread; writes to the same path from two threads at once are the callers' to order.
AtomicWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Appends bytes to the end of the file at path, creating it when missing; a write cut short is taken back, so the
// file holds all of the bytes or none of them. Not durable (no sync): for a log, never for documents. False when
// the file cannot be opened or not every byte was written. Any thread; the callers order appends to one path.
bool AppendToFile(const std::filesystem::path& path, std::string_view bytes);

// A test seam for the failures a real disk gives (full, over quota, I/O error):
// while a hook is set, every step of every atomic write asks it first (and every
// append, as a Write step), and a non-zero errno value it returns makes that step
// fail as the system call would have with that error. An empty hook removes it.
using AtomicWriteFaultHook = std::function<int(AtomicWriteStep step, const std::filesystem::path& target)>;
void SetAtomicWriteFaultHook(AtomicWriteFaultHook hook);
