#include "ui/FieldGrid.h"

#include "ui/DialogUnits.h"

#include <QLabel>

namespace zorv {

namespace {
constexpr int PairGapUnits = 16; // keeps the pairs of a line apart
constexpr int LabelGapUnits = 8; // between a label and its field
} // namespace

FieldGrid::FieldGrid(int pairsPerLine, QWidget* parent) : QGridLayout(parent), m_pairsPerLine(pairsPerLine) {
    setHorizontalSpacing(layout::across(LabelGapUnits));
    // Each pair takes a label column, a field column and, but for the last, a gap column.
    for (int pair = 0; pair < m_pairsPerLine; ++pair) {
        setColumnStretch(pair * 3 + 1, 1);
        if (pair + 1 < m_pairsPerLine)
            setColumnMinimumWidth(pair * 3 + 2, layout::across(PairGapUnits));
    }
}

QLabel* FieldGrid::add(const QString& label, QWidget* field) {
    auto* text = new QLabel(label, field->parentWidget());
    text->setBuddy(field);
    const int line = m_count / m_pairsPerLine;
    const int column = (m_count % m_pairsPerLine) * 3;
    addWidget(text, line, column, Qt::AlignRight);
    addWidget(field, line, column + 1);
    ++m_count;
    return text;
}

} // namespace zorv
