#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

// Replaces the file at path with bytes: they are written to a temporary file in
// the same folder, synced to disk and renamed over the old file, and then the
// folder is synced so that the rename itself survives a power loss. A crash or
// a full disk mid-write leaves either the old or the new file, never a torn
// one. Returns false when anything before the rename fails (the old file is
// then left byte for byte as it was, and the temporary file is removed), and
// also when the folder cannot be synced after it (the new file is then in
// place but may not outlast a power loss). Any thread; writes to the same path
// from two threads at once are the callers' to order.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Appends bytes to the end of the file at path, creating it when missing; a write cut short is taken back, so the
// file holds all of the bytes or none of them. Not durable (no sync): for a log, never for documents. False when
// the file cannot be opened or not every byte was written. Any thread; the callers order appends to one path.
bool AppendToFile(const std::filesystem::path& path, std::string_view bytes);

// The steps of one atomic write, in their order.
enum class AtomicWriteStep { Create, Write, Sync, Close, Rename, SyncFolder };

// A test seam for the failures a real disk gives (full, over quota, I/O error):
// while a hook is set, every step of every atomic write asks it first, and a
// non-zero errno value it returns makes that step fail as the system call
// would have with that error. An empty hook removes it.
using AtomicWriteFaultHook = std::function<int(AtomicWriteStep step, const std::filesystem::path& target)>;
void SetAtomicWriteFaultHook(AtomicWriteFaultHook hook);
