/*
 * Builds DatabaseSettings from the arguments, the environment and the settings file, and stops at
 * the first problem with error set. The path comes from --db, then ZORV_DB, then the Places
 * default. The keys and the engine are then read through KeyConfig. A postgresql engine returns
 * early with its connection string and skips the key check, while sqlite or an empty engine needs
 * a key.
 */
#include "data/DatabaseSettings.h"

#include "data/KeyConfig.h"
#include "data/Places.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace zorv {

DatabaseSettings DatabaseSettings::resolve(const QStringList& arguments, const QProcessEnvironment& env,
                                           const QString& programDir) {
    DatabaseSettings s;
    s.path = env.value(QStringLiteral("ZORV_DB"));
    // A trailing --db with no file name after it fails here, and path keeps whatever ZORV_DB gave.
    const qsizetype at = arguments.indexOf(QStringLiteral("--db"));
    if (at >= 0) {
        if (at + 1 >= arguments.size()) {
            s.error = QStringLiteral("--db 后面缺少数据库文件名");
            return s;
        }
        s.path = arguments.at(at + 1);
    }
    const Places places = Places::resolve(env, programDir);
    // Only the default register gets a dataFolder; a path from --db or ZORV_DB leaves it empty.
    if (s.path.isEmpty()) {
        s.path = places.defaultRegister();
        s.dataFolder = places.dataFolder();
    }
    s.backupFolder = places.backupFolder();

    const QString config = places.settingsFile();
    s.configPath = config;
    // An installed program's own settings are made on first use; a named file never is.
    if (places.ownSettings() && !QFileInfo::exists(config)) {
        if (const QString why = Places::createSettings(config); !why.isEmpty()) {
            s.error = QStringLiteral("无法建立配置文件 %1：%2").arg(config, why);
            return s;
        }
    }
    // An empty settings path is reported under the name zorv.conf.
    if (config.isEmpty() || !QFileInfo(config).isFile()) {
        s.error = QStringLiteral("找不到存放数据库密钥的配置文件：%1")
                      .arg(config.isEmpty() ? QStringLiteral("zorv.conf") : config);
        return s;
    }
    const KeyConfig file(config);
    s.key = file.key();
    s.pendingKey = file.pendingKey();
    s.auditKey = file.auditKey();
    for (const KeyConfig::RetiredKey& retired : file.retiredKeys())
        s.retiredKeys.append(retired.key);
    const QString engine = file.entry(QStringLiteral("engine")).toLower();
    if (engine == QLatin1StringView("postgresql")) {
        s.onServer = true;
        s.conninfo = file.entry(QStringLiteral("conninfo"));
        const QString service = file.entry(QStringLiteral("service"));
        // conninfo wins, and service is used only when conninfo is empty.
        if (s.conninfo.isEmpty() && !service.isEmpty())
            s.conninfo = QStringLiteral("service=") + service;
        // A password in any letter case, or a URL with user:password@ before the host, is refused.
        if (s.conninfo.isEmpty())
            s.error = QStringLiteral("配置文件选择了 postgresql，但没有写 conninfo 或 service：%1").arg(config);
        else if (s.conninfo.contains(QStringLiteral("password"), Qt::CaseInsensitive) ||
                 s.conninfo.contains(QRegularExpression(QStringLiteral("^postgres(ql)?://[^/@]*:[^/@]*@"))))
            s.error =
                QStringLiteral("配置文件中不能写数据库密码，请把密码放在 ~/.pgpass 或 PGPASSFILE 指定的文件中：%1")
                    .arg(config);
        return s;
    }
    if (!engine.isEmpty() && engine != QLatin1StringView("sqlite")) {
        s.error = QStringLiteral("配置文件中的数据库引擎 %1 不认识(可用 sqlite 或 postgresql)：%2").arg(engine, config);
        return s;
    }
    // Every earlier failure has returned, so noKey marks a missing key as the only error.
    if (s.key.isEmpty()) {
        s.error = QStringLiteral("配置文件中没有数据库密钥(新的数据库请先运行 zorv-db init)：%1").arg(config);
        s.noKey = true;
    }
    return s;
}

// A dangling link counts as present, because exists() follows links and isSymLink() catches the
// case.
bool DatabaseSettings::registerMissing() const {
    const QFileInfo file(path);
    return !onServer && !file.exists() && !file.isSymLink();
}

} // namespace zorv
