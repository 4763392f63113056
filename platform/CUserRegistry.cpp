#include "platform/CUserRegistry.h"

#include "platform/CAppFolders.h"

#include <QByteArray>
#include <QSettings>

namespace {

QString Key(const std::string& section, const std::string& entry)
{
    return QString::fromStdString(section) + "/" + QString::fromStdString(entry);
}

// A fresh object per call, so that a changed configuration folder (tests) is followed; Qt shares the parsed
// file between objects of the same path.
QSettings Open()
{
    return QSettings(QString::fromStdString(CUserRegistry::FilePath().string()), QSettings::IniFormat);
}

} // namespace

std::filesystem::path CUserRegistry::FilePath()
{
    return CAppFolders::ConfigFolder() / "KRV Audio" / "Sondera.ini";
}

std::string CUserRegistry::GetString(const std::string& section, const std::string& entry,
                                     const std::string& defaultValue)
{
    const QVariant value = Open().value(Key(section, entry));
    return value.isValid() ? value.toString().toStdString() : defaultValue;
}

void CUserRegistry::WriteString(const std::string& section, const std::string& entry, const std::string& value)
{
    Open().setValue(Key(section, entry), QString::fromStdString(value));
}

int CUserRegistry::GetInt(const std::string& section, const std::string& entry, int defaultValue)
{
    bool ok = false;
    const int value = Open().value(Key(section, entry)).toInt(&ok);
    return ok ? value : defaultValue;
}

void CUserRegistry::WriteInt(const std::string& section, const std::string& entry, int value)
{
    Open().setValue(Key(section, entry), value);
}

std::vector<BYTE> CUserRegistry::GetBinary(const std::string& section, const std::string& entry)
{
    const QByteArray bytes = Open().value(Key(section, entry)).toByteArray();
    return std::vector<BYTE>(bytes.begin(), bytes.end());
}

void CUserRegistry::WriteBinary(const std::string& section, const std::string& entry, const std::vector<BYTE>& value)
{
    Open().setValue(Key(section, entry),
                    QByteArray(reinterpret_cast<const char*>(value.data()), qsizetype(value.size())));
}

void CUserRegistry::WriteSection(const std::string& section,
                                 const std::vector<std::pair<std::string, std::string>>& values)
{
    // One settings object writes the file once, when it goes.
    QSettings settings = Open();
    settings.remove(QString::fromStdString(section));
    for (const auto& [entry, value] : values)
        settings.setValue(Key(section, entry), QString::fromStdString(value));
}

void CUserRegistry::Remove(const std::string& section, const std::string& entry)
{
    Open().remove(entry.empty() ? QString::fromStdString(section) : Key(section, entry));
}
