#pragma once
// Any family's file writers run against the ways a disk refuses a save: full, full half-way through the file, an
// I/O error from the write, a folder that cannot be written. Each must leave the file it replaces byte for byte
// (and no stray file beside it), return false and tell the user "Save Failed - Cannot write file <path>".

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct SavedFile {
    const char* name; // the file's name, with the family's extension
    // Runs the writer on `path` and returns what it returned.
    std::function<bool(const std::filesystem::path&)> write;
};

// For each file and each way of failing, with both traced: the file is written once (which must succeed), then
// `change` makes the device's records differ, and the write that fails must leave the first file as it was.
// The ways that need a small file system of the test's own are skipped, with a note, where it cannot be mounted.
void ExpectFailedSavesKeepTheOldFile(const std::vector<SavedFile>& files, const std::function<void()>& change);
