#pragma once

#include "data/Value.h"

#include <QList>

#include <algorithm>
#include <vector>

namespace zorv {

// The values written to a row and not yet stored, by column index, kept in column
// order. A small sorted array: a row's dozen columns are found and walked without
// hashing, and clearing keeps the memory for the next row.
class PendingValues {
public:
    struct Entry {
        int column;
        Value cell;
    };
    // Walks the entries like a hash's iterator: key() is the column, value() the value.
    class const_iterator {
    public:
        explicit const_iterator(std::vector<Entry>::const_iterator at) : m_at(at) {}
        int key() const { return m_at->column; }
        const Value& value() const { return m_at->cell; }
        const_iterator& operator++() {
            ++m_at;
            return *this;
        }
        bool operator==(const const_iterator& other) const = default;

    private:
        std::vector<Entry>::const_iterator m_at;
    };

    void clear() { m_entries.clear(); }
    qsizetype size() const { return qsizetype(m_entries.size()); }
    const_iterator cbegin() const { return const_iterator(m_entries.cbegin()); }
    const_iterator cend() const { return const_iterator(m_entries.cend()); }
    const_iterator constEnd() const { return cend(); }

    const_iterator constFind(int column) const {
        const auto it = lower(column);
        return it != m_entries.cend() && it->column == column ? const_iterator(it) : cend();
    }
    // Appends the values, in column order, to `out`; the entries keep their columns only.
    void moveValuesTo(QList<Value>& out) {
        for (Entry& e : m_entries)
            out.append(std::move(e.cell));
    }
    // Undoes moveValuesTo() (the values not stored after all).
    void takeValuesBack(QList<Value>& from) {
        for (qsizetype i = 0; i < qsizetype(m_entries.size()) && i < from.size(); ++i)
            m_entries[size_t(i)].cell = std::move(from[i]);
    }
    void insert(int column, const Value& value) {
        // Columns usually come in order: appending is the common case.
        if (m_entries.empty() || m_entries.back().column < column) {
            m_entries.push_back({column, value});
            return;
        }
        const auto it = m_entries.begin() + (lower(column) - m_entries.cbegin());
        if (it != m_entries.end() && it->column == column)
            it->cell = value;
        else
            m_entries.insert(it, {column, value});
    }

private:
    std::vector<Entry>::const_iterator lower(int column) const {
        return std::lower_bound(m_entries.cbegin(), m_entries.cend(), column,
                                [](const Entry& e, int c) { return e.column < c; });
    }

    std::vector<Entry> m_entries;
};

} // namespace zorv
