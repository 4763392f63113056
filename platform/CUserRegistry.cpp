/*
 * Stores named per-user values in an INI file through QSettings, opening a fresh settings object
 * on the path from FilePath for each call. Reads convert the stored value or fall back to the
 * caller's default. Writes set the value and then pass through Commit, which flushes the file at
 * once and logs any failure. Keys take the form "section/entry", so each section is a QSettings
 * group that WriteSection and Remove can clear as a whole.
 */
#include "platform/CUserRegistry.h"

#include "platform/CAppFolders.h"
#include "platform/LogChannel.h"

#include <QByteArray>
#include <QSettings>

namespace {

QString Key(const std::string& section, const std::string& entry)
{
    // For example, section "Recent" and entry "File1" give "Recent/File1". In the INI file this
    // becomes key File1 under group [Recent].
    return QString::fromStdString(section) + "/" + QString::fromStdString(entry);
}

// A fresh object per call, so that a changed configuration folder (tests) is followed; Qt shares the parsed
// file between objects of the same path.
QSettings Open()
{
    return QSettings(QString::fromStdString(CUserRegistry::FilePath().string()), QSettings::IniFormat);
}

// Writes what the settings object holds to the file at once, so that a failure is seen where it happened.
bool Commit(QSettings& settings, const std::string& what)
{
    settings.sync();
    // The status is read after sync, so it reports the flush just done and not only the earlier
    // setValue calls.
    if (settings.status() == QSettings::NoError)
        return true;
    WriteLogChannelLine("Settings not saved: " + what + " could not be written to " +
                        settings.fileName().toStdString() +
                        (settings.status() == QSettings::AccessError ? " (no access)" : " (format error)"));
    return false;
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
    // Only a missing key gives the default. A value stored as empty text comes back empty.
    return value.isValid() ? value.toString().toStdString() : defaultValue;
}

bool CUserRegistry::WriteString(const std::string& section, const std::string& entry, const std::string& value)
{
    QSettings settings = Open();
    settings.setValue(Key(section, entry), QString::fromStdString(value));
    return Commit(settings, section + "/" + entry);
}

int CUserRegistry::GetInt(const std::string& section, const std::string& entry, int defaultValue)
{
    bool ok = false;
    // A missing key, or text that does not parse as an integer, leaves ok false, so the default is
    // returned.
    const int value = Open().value(Key(section, entry)).toInt(&ok);
    return ok ? value : defaultValue;
}

bool CUserRegistry::WriteInt(const std::string& section, const std::string& entry, int value)
{
    QSettings settings = Open();
    settings.setValue(Key(section, entry), value);
    return Commit(settings, section + "/" + entry);
}

std::vector<BYTE> CUserRegistry::GetBinary(const std::string& section, const std::string& entry)
{
    // A missing key gives an empty array, so the caller receives an empty vector.
    const QByteArray bytes = Open().value(Key(section, entry)).toByteArray();
    return std::vector<BYTE>(bytes.begin(), bytes.end());
}

bool CUserRegistry::WriteBinary(const std::string& section, const std::string& entry, const std::vector<BYTE>& value)
{
    QSettings settings = Open();
    settings.setValue(Key(section, entry),
                      QByteArray(reinterpret_cast<const char*>(value.data()), qsizetype(value.size())));
    return Commit(settings, section + "/" + entry);
}

bool CUserRegistry::WriteSection(const std::string& section,
                                 const std::vector<std::pair<std::string, std::string>>& values)
{
    // One settings object writes the file once.
    QSettings settings = Open();
    // The group is cleared first, so entries absent from values disappear too. The same object
    // then writes the new values, and a single sync stores both steps.
    settings.remove(QString::fromStdString(section));
    for (const auto& [entry, value] : values)
        settings.setValue(Key(section, entry), QString::fromStdString(value));
    return Commit(settings, section);
}

bool CUserRegistry::Remove(const std::string& section, const std::string& entry)
{
    QSettings settings = Open();
    // An empty entry removes the section's whole group, with every key in it.
    settings.remove(entry.empty() ? QString::fromStdString(section) : Key(section, entry));
    return Commit(settings, entry.empty() ? section : section + "/" + entry);
}
