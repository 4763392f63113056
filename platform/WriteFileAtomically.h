#pragma once

#include <filesystem>
#include <string_view>

// Replaces the file at path with bytes: they are written to a temporary file in
// the same folder, flushed to disk and renamed over the old file, so a crash or
// a full disk mid-write leaves either the old or the new file, never a torn
// one. Returns false, and leaves the old file untouched, when anything fails.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);
