/*
 * Defines the register's tables and indexes as data and turns them into CREATE statements for
 * either engine. tables() gives the base tables, laterTables() those that arrive with a schema
 * version, and recordTables() both, which is what a copy carries. upgrade() applies each step from
 * upgrades() in its own transaction and records its version. missing() compares a file's tables
 * and columns with these definitions for the file's version.
 */
#include "data/Schema.h"

#include "data/Accounts.h"
#include "data/AuditLog.h"
#include "data/Connection.h"
#include "data/RentTable.h"
#include "data/Transaction.h"

using namespace Qt::StringLiterals;

namespace zorv {

namespace {

// Builds a table from UTF-16 literals, keeping the columns in the order given, which is the order
// of its CREATE statement.
Schema::Table table(const char16_t* name, std::initializer_list<std::pair<const char16_t*, const char16_t*>> columns) {
    Schema::Table t{QString::fromUtf16(name), {}};
    for (const auto& [column, type] : columns)
        t.columns.append({QString::fromUtf16(column), QString::fromUtf16(type)});
    return t;
}

// Shorthands for the declared types; columnType maps them for the server engine.
constexpr auto T = u"TEXT";
constexpr auto I = u"INTEGER";
constexpr auto R = u"REAL";

// columns is pasted into the CREATE INDEX text as written, as a comma-separated list.
struct Index {
    const char16_t* table;
    const char16_t* columns;
    bool unique;
};

// Each identifying combination gets a unique index: the forms keep it unique, and a
// lookup by it (or by its leading columns) never walks the table.
constexpr Index kIndexes[] = {
    {u"StudentInfo", u"学号", true},
    {u"StudentInfo", u"栋号, 房间号码, 床位号码", true},
    {u"StudentInfo", u"姓名", false},
    {u"NumRoom", u"栋号, 房间号码", true},
    {u"SetRoom", u"栋号, 房间号码", true},
    {u"RoomClear", u"栋号, 房间号码", true},
    {u"StudentQian", u"学号, 姓名", true},
    {u"ExchangeRoom", u"学号, 调换日期", true},
    {u"WeiJi", u"学号, 姓名, 日期", true},
    {u"RepairPub", u"栋号, 房间号码, 维修日期", true},
    {u"RepairPri", u"学号, 姓名, 维修日期", true},
    {u"FeeList", u"栋号, 房间号码, 抄表日期", true},
    {u"ExcessList", u"栋号, 房间号码, 抄表日期", true},
    // Violations are also looked up by building alone.
    {u"WeiJi", u"栋号", false},
};

} // namespace

// Built once on first call. The order here is the order of the CREATE statements and of the tables
// a copy walks.
const QList<Schema::Table>& Schema::tables() {
    // clang-format off
    static const QList<Table> all = {
        table(u"StudentInfo", {{u"学号", T}, {u"姓名", T}, {u"性别", T}, {u"年制", T}, {u"年度", T},
                               {u"班级", T}, {u"所属学院", T}, {u"联系电话", T}, {u"入住日期", T},
                               {u"栋号", T}, {u"房间号码", T}, {u"床位号码", T}, {u"住宿费用", R}}),
        table(u"NumRoom", {{u"栋号", T}, {u"房间号码", T}, {u"入住性别", T}, {u"可住人数", I},
                           {u"入住人数", I}, {u"空缺人数", I}, {u"住宿费用", R}}),
        table(u"SetRoom", {{u"栋号", T}, {u"房间号码", T}, {u"电话号码", T}, {u"电话端口", T},
                           {u"网线端口", T}, {u"水表底数", R}, {u"电表底数", R}}),
        table(u"RoomClear", {{u"栋号", T}, {u"房间号码", T}, {u"是否入住", T}}),
        table(u"StudentQian", {{u"学号", T}, {u"姓名", T}, {u"性别", T}, {u"年制", T}, {u"年度", T},
                               {u"班级", T}, {u"学院", T}, {u"电话", T}, {u"入住日期", T}, {u"栋号", T},
                               {u"房间号", T}, {u"床位号", T}, {u"住宿费", R}, {u"迁出日期", T},
                               {u"迁出原因", T}}),
        table(u"ExchangeRoom", {{u"学号", T}, {u"姓名", T}, {u"性别", T}, {u"年制", T}, {u"年度", T},
                                {u"班级", T}, {u"所属学院", T}, {u"调换日期", T}, {u"原栋号", T},
                                {u"原房间号", T}, {u"原床位号", T}, {u"现栋号", T}, {u"现房间号", T},
                                {u"现床位号", T}}),
        table(u"WeiJi", {{u"学号", T}, {u"姓名", T}, {u"日期", T}, {u"学院", T}, {u"班级", T}, {u"栋号", T},
                         {u"房间号", T}, {u"床位号", T}, {u"违纪原因", T}, {u"是否处理", T},
                         {u"处理结果", T}}),
        table(u"RepairPub", {{u"栋号", T}, {u"房间号码", T}, {u"维修日期", T}, {u"维修物品", T},
                             {u"责任人", T}, {u"折算金额", R}, {u"是否赔偿", T}}),
        table(u"RepairPri", {{u"学号", T}, {u"姓名", T}, {u"维修日期", T}, {u"维修物品", T}, {u"年度", T},
                             {u"折算金额", R}, {u"是否赔偿", T}}),
        table(u"FeeStd", {{u"水费", R}, {u"电费", R}, {u"住宿费用", R}, {u"用水标准", R}, {u"用电标准", R}}),
        table(u"FeeList", {{u"栋号", T}, {u"房间号码", T}, {u"抄表日期", T}, {u"水表底数", R},
                           {u"水表现数", R}, {u"水费", R}, {u"电表底数", R}, {u"电表现数", R}, {u"电费", R},
                           {u"费用合计", R}, {u"用水总吨数", R}, {u"用电总度数", R}}),
        table(u"ExcessList", {{u"栋号", T}, {u"房间号码", T}, {u"抄表日期", T}, {u"水超额吨数", R},
                              {u"超额水费", R}, {u"电超额度数", R}, {u"超额电费", R}, {u"费用合计", R}}),
    };
    // clang-format on
    return all;
}

QStringList Schema::statements() {
    return statements(Connection::Engine::File);
}

QStringList Schema::statements(Connection::Engine engine) {
    QStringList out;
    for (const Table& t : tables())
        out.append(createStatement(t, engine));
    // Index names number the entries by position: the first is ix_StudentInfo_1, the last
    // ix_WeiJi_14. The statements skip names that already exist, so an entry that is moved or
    // inserted gets a new name on an existing file, and its old index stays under the old name.
    int n = 0;
    for (const Index& ix : kIndexes) {
        const QString table = QString::fromUtf16(ix.table);
        out.append(QStringLiteral("CREATE %1INDEX IF NOT EXISTS ix_%2_%3 ON %2 (%4)")
                       .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), table, QString::number(++n),
                            QString::fromUtf16(ix.columns)));
    }
    return out;
}

// The file engine keeps the declared type. The server gets bigint for INTEGER, double precision
// for REAL and text for anything else.
QString Schema::columnType(const QString& type, Connection::Engine engine) {
    if (engine != Connection::Engine::Server)
        return type;
    if (type == QLatin1StringView("INTEGER"))
        return QStringLiteral("bigint");
    if (type == QLatin1StringView("REAL"))
        return QStringLiteral("double precision");
    return QStringLiteral("text");
}

QString Schema::createStatement(const Table& table, Connection::Engine engine) {
    QStringList cols;
    // Server tables lead with a generated key, so RoomClear becomes the identity column _zorv_id
    // followed by its three columns as text.
    if (engine == Connection::Engine::Server)
        cols.append(QStringLiteral("_zorv_id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY"));
    for (const Column& c : table.columns)
        cols.append(c.name + QLatin1Char(' ') + columnType(c.type, engine));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(table.name, cols.join(QStringLiteral(", ")));
}

const QList<Schema::LaterTable>& Schema::laterTables() {
    // The rent list joins the tables from schema version 4.
    static const QList<LaterTable> all = {{4, rentlist::table()}};
    return all;
}

QList<Schema::Table> Schema::recordTables() {
    QList<Table> all = tables();
    for (const LaterTable& later : laterTables())
        all.append(later.table);
    return all;
}

// The version of the last step in upgrades(), or 0 when there are none.
int Schema::version() {
    return upgrades().isEmpty() ? 0 : upgrades().constLast().version;
}

// Returns the number of steps run: a file at version 3 with steps for 4 and 5 runs both and
// returns 2.
int Schema::upgrade(Connection& db, const QString& command) {
    int done = 0;
    for (const Upgrade& step : upgrades()) {
        Transaction tx(db);
        // Read inside the write transaction: two upgraders cannot both run a step.
        if (db.schemaVersion() >= step.version)
            continue;
        for (const QString& sql : step.statements(db.engine()))
            db.execute({sql, {}});
        db.setSchemaVersion(step.version);
        // Audited only when a command is given and the audit table already exists, possibly
        // created by this very step. The entry commits with the step.
        if (!command.isEmpty() && !db.tableColumns(AuditLog::Table).isEmpty())
            AuditLog::recordCommand(db, command, {{u"结构版本"_s, step.version}});
        // Each step commits on its own. A failing step keeps the earlier ones and leaves the
        // version at the last completed step.
        tx.commit();
        ++done;
    }
    return done;
}

// A new file goes through the same steps as an upgrade, with no command and so no audit entry.
void Schema::create(Connection& db) {
    upgrade(db);
}

QStringList Schema::missing(Connection& db) {
    QStringList out;
    // An absent table is listed by name and an absent column as table.column. Extra columns in the
    // file are not reported.
    for (const Table& t : tables()) {
        const QStringList have = db.tableColumns(t.name);
        if (have.isEmpty()) {
            out.append(t.name);
            continue;
        }
        for (const Column& c : t.columns)
            if (!have.contains(c.name))
                out.append(t.name + QLatin1Char('.') + c.name);
    }
    // Accounts, the later tables and the audit log are only checked to exist, and only from the
    // version that brings each (2, their own, 5).
    if (db.schemaVersion() >= 2 && db.tableColumns(Accounts::Table).isEmpty())
        out.append(Accounts::Table);
    for (const LaterTable& later : laterTables())
        if (db.schemaVersion() >= later.version && db.tableColumns(later.table.name).isEmpty())
            out.append(later.table.name);
    if (db.schemaVersion() >= 5 && db.tableColumns(AuditLog::Table).isEmpty())
        out.append(AuditLog::Table);
    return out;
}

} // namespace zorv
