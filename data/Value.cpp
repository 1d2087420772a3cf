/*
 * Converts a Value's variant (null, 64-bit integer, double or text) to another type through
 * std::visit, with one lambda for each alternative. Null becomes 0, 0.0 or empty text.
 */
#include "data/Value.h"

#include <cmath>

namespace zorv {

namespace {
// Merges the lambdas into one callable whose overloaded call operator std::visit chooses for each
// alternative.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;
} // namespace

// Doubles round to the nearest integer with halves away from zero, so 2.5 gives 3 and -2.5 gives
// -3; text is trimmed, and text that does not parse gives 0.
qint64 Value::toInteger() const {
    return std::visit(Overloaded{[](std::monostate) { return qint64{0}; }, [](qint64 v) { return v; },
                                 [](double v) { return static_cast<qint64>(std::llround(v)); },
                                 [](const QString& v) { return v.trimmed().toLongLong(); }},
                      m_v);
}

double Value::toDouble() const {
    return std::visit(Overloaded{[](std::monostate) { return 0.0; }, [](qint64 v) { return static_cast<double>(v); },
                                 [](double v) { return v; }, [](const QString& v) { return v.trimmed().toDouble(); }},
                      m_v);
}

QString Value::toText() const& {
    return std::visit(Overloaded{[](std::monostate) { return QString(); }, [](qint64 v) { return QString::number(v); },
                                 [](double v) {
                                     if (v == 0.0)
                                         return QStringLiteral("0"); // no "-0"
                                     // Fifteen significant digits: 0.1 stays 0.1, and 1e20 becomes
                                     // 1E+20 after the replace.
                                     QString s = QString::number(v, 'g', 15);
                                     return s.replace(QLatin1Char('e'), QLatin1Char('E'));
                                 },
                                 [](const QString& v) { return v; }},
                      m_v);
}

// On an rvalue, text is moved out instead of copied.
QString Value::toText() && {
    if (auto* text = std::get_if<QString>(&m_v))
        return std::move(*text);
    return std::as_const(*this).toText();
}

} // namespace zorv
