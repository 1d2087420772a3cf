#include "data/DatabaseSettings.h"

#include "data/KeyConfig.h"

#include <QDir>
#include <QFileInfo>

namespace zorv {

DatabaseSettings DatabaseSettings::resolve(const QStringList& arguments, const QProcessEnvironment& env,
                                           const QString& programDir) {
    DatabaseSettings s;
    s.path = env.value(QStringLiteral("ZORV_DB"));
    const qsizetype at = arguments.indexOf(QStringLiteral("--db"));
    if (at >= 0) {
        if (at + 1 >= arguments.size()) {
            s.error = QStringLiteral("--db needs a file name");
            return s;
        }
        s.path = arguments.at(at + 1);
    }
    if (s.path.isEmpty())
        s.path = defaultPath();

    QString config = env.value(QStringLiteral("ZORV_CONFIG"));
    if (config.isEmpty() && !programDir.isEmpty())
        config = QDir(programDir).filePath(QStringLiteral("zorv.conf"));
    s.configPath = config;
    if (config.isEmpty() || !QFileInfo(config).isFile()) {
        s.error = QStringLiteral("no settings file with the database key (looked for %1)")
                      .arg(config.isEmpty() ? QStringLiteral("zorv.conf") : config);
        return s;
    }
    const KeyConfig file(config);
    s.key = file.key();
    s.pendingKey = file.pendingKey();
    if (s.key.isEmpty())
        s.error = QStringLiteral("the settings file %1 holds no database key").arg(config);
    return s;
}

} // namespace zorv
