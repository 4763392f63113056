/*
 * Opens the file with Qt's desktop services if it is a regular file. Each outcome is mapped to a
 * shell-style code; a failed check reads as not found.
 */
#include "platform/OpenDocument.h"

#include <QDesktopServices>
#include <QUrl>

int OpenDocumentWithDesktop(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return kOpenDocumentFileNotFound;
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path.string()));
    return QDesktopServices::openUrl(url) ? kOpenDocumentOk : kOpenDocumentNoApplication;
}
