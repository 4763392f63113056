#include "platform/WriteFileAtomically.h"

#include <QSaveFile>
#include <QString>

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    if (path.empty())
        return false;
    QSaveFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
