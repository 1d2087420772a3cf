#pragma once

#include <QGridLayout>

class QLabel;

namespace zorv {

// Labelled fields of a form in a grid, a fixed number of label/field pairs per line,
// filled in the order of the form's fields. Labels are right-aligned and name their
// field as buddy; the fields take the spare width.
class FieldGrid final : public QGridLayout {
public:
    explicit FieldGrid(int pairsPerLine, QWidget* parent = nullptr);

    // Adds the next pair; returns the label.
    QLabel* add(const QString& label, QWidget* field);

private:
    int m_pairsPerLine;
    int m_count = 0;
};

} // namespace zorv
