/*
 * Keeps the office name for this run in one function-local static that starts at DefaultName;
 * nameIn reads it from an INI file, and setName stores it trimmed, falling back to the default
 * when blank.
 */
#include "data/OfficeName.h"

#include <QFileInfo>
#include <QSettings>

namespace zorv::office {

namespace {
QString& current() {
    static QString value = DefaultName;
    return value;
}
} // namespace

QString nameIn(const QString& configPath) {
    if (configPath.isEmpty() || !QFileInfo(configPath).isFile())
        return DefaultName;
    const QSettings file(configPath, QSettings::IniFormat);
    // An entry of only whitespace counts as missing.
    const QString name = file.value(QStringLiteral("office/name")).toString().trimmed();
    return name.isEmpty() ? DefaultName : name;
}

const QString& name() {
    return current();
}

void setName(const QString& name) {
    current() = name.trimmed().isEmpty() ? DefaultName : name.trimmed();
}

} // namespace zorv::office
