/*
 * Each function asks Qt's standard locations, or /proc for the executable, and returns a
 * std::filesystem path. Failures give an empty path instead of throwing, except DocumentsFolder,
 * which falls back to the home folder.
 */
#include "platform/CAppFolders.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <system_error>

namespace {

std::filesystem::path ToPath(const QString& text)
{
    return std::filesystem::path(text.toStdString());
}

} // namespace

std::filesystem::path CAppFolders::ExecutablePath()
{
    std::error_code error;
    // The error_code overload does not throw, so a system without /proc gives an empty path, and
    // ExecutableFolder then gives one too.
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

std::filesystem::path CAppFolders::ExecutableFolder()
{
    return ExecutablePath().parent_path();
}

std::filesystem::path CAppFolders::AppDataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    // Qt may return an empty string when it knows no location; that case is caught before this, so
    // an empty base never yields a relative "VMA/Sondera".
    const auto folder = ToPath(base) / "VMA" / "Sondera";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The is_directory check turns away a path that exists but is not a folder.
    if (error || !std::filesystem::is_directory(folder, error))
        return {};
    return folder;
}

std::filesystem::path CAppFolders::ConfigFolder()
{
    return ToPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

std::filesystem::path CAppFolders::DocumentsFolder()
{
    const std::filesystem::path documents = ToPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    std::error_code error;
    if (!documents.empty() && std::filesystem::is_directory(documents, error))
        return documents;
    return ToPath(QDir::homePath());
}

std::filesystem::path CAppFolders::MakeTempFile(const std::string& prefix)
{
    // QTemporaryFile replaces the trailing XXXXXX with unique characters; turning off auto-remove
    // keeps the file after `file` closes on return.
    QTemporaryFile file(QDir::temp().filePath(QString::fromStdString(prefix) + "XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    return ToPath(file.fileName());
}
