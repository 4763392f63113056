#pragma once
// Opens a document (the quick-start guide) in the application the desktop uses for it.

#include <filesystem>

// Results in the manner of the shell: above 32 the document was handed to the desktop, else an error code.
constexpr int kOpenDocumentOk = 33;
constexpr int kOpenDocumentFileNotFound = 2;
constexpr int kOpenDocumentNoApplication = 31;

// Does not wait for the document to open. UI thread only.
int OpenDocumentWithDesktop(const std::filesystem::path& path);
