#pragma once

#include <QString>
#include <QtGlobal>

#include <variant>

namespace zorv {

// A database value: null, 64-bit integer, double or text.
class Value {
public:
    Value() = default;
    Value(int v) : m_v(qint64{v}) {}
    Value(qint64 v) : m_v(v) {}
    Value(double v) : m_v(v) {}
    Value(const QString& v) : m_v(v) {}
    Value(QString&& v) : m_v(std::move(v)) {}
    Value(const char16_t* v) : m_v(QString::fromUtf16(v)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(m_v); }
    bool isInteger() const { return std::holds_alternative<qint64>(m_v); }
    bool isDouble() const { return std::holds_alternative<double>(m_v); }
    bool isText() const { return std::holds_alternative<QString>(m_v); }
    // Null, empty text or a zero number: what a form counts as not filled in.
    bool isBlank() const { return isText() ? std::get<QString>(m_v).isEmpty() : toDouble() == 0; }

    // Conversions as a form reads a column: numbers from text are parsed, null is 0 / empty.
    qint64 toInteger() const;
    double toDouble() const;
    // The text a list cell shows: integers in decimal, doubles with up to 15 significant
    // digits and no trailing zeros (880, 12.5), text unchanged, null empty.
    QString toText() const&;
    // The same, taking the text of a value about to go (no copy).
    QString toText() &&;

    bool operator==(const Value& other) const = default;

private:
    std::variant<std::monostate, qint64, double, QString> m_v;
};

} // namespace zorv
