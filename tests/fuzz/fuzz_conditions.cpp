// libFuzzer target for the query conditions built from a form's fields: whatever the
// texts typed, the SQL is the same as for any other texts in the same fields (values are
// bound, never part of the text), with one '?' and one value bound per filled text.

#include "data/FilledConditions.h"
#include "data/Query.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>

namespace {

using namespace zorv;
using namespace Qt::StringLiterals;

void check(bool ok) {
    if (!ok)
        std::abort();
}

const QString Columns[] = {u"学号"_s, u"姓名"_s, u"性别"_s, u"栋号"_s, u"房间号码"_s, u"床位号码"_s, u"班级"_s};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    Row row;
    Row placeholder; // the same fields, each text replaced by "x"
    QList<QString> texts;
    const int cells = input.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < cells; ++i) {
        const QString& column = Columns[input.ConsumeIntegralInRange<size_t>(0, std::size(Columns) - 1)];
        if (input.ConsumeBool()) {
            const std::string raw = input.ConsumeRandomLengthString(64);
            const QString text = QString::fromUtf8(raw.data(), qsizetype(raw.size()));
            row.set(column, text);
            placeholder.set(column, text.isEmpty() ? QString() : u"x"_s);
        } else {
            const double number = input.ConsumeFloatingPoint<double>();
            row.set(column, number);
            placeholder.set(column, number);
        }
    }
    for (const auto& [column, value] : row)
        if (value.isText() && !value.toText().isEmpty())
            texts.append(value.toText());

    const bool named = input.ConsumeBool();
    const auto build = [&](const Row& from) {
        Query query = Query::table(u"StudentInfo"_s);
        return (named ? whereFilled(query, from, Columns) : whereFilled(query, from)).statement();
    };
    const Statement statement = build(row);
    const Statement reference = build(placeholder);
    check(statement.sql == reference.sql);
    check(statement.params.size() == statement.sql.count(u'?'));
    check(statement.params.size() == reference.params.size());
    if (!named) {
        check(statement.params.size() == texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i)
            check(statement.params[i].toText() == texts[i]);
    }
    for (const QString& text : texts)
        check(reference.sql.contains(text) || !statement.sql.contains(text));
    return 0;
}
