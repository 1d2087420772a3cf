#pragma once

#include "ui/PageSource.h"

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>

#include <utility>

namespace zorv {

// One printed slip: a receipt, a notice. A heading, a title, labelled lines in a ruled
// table, and a line at the foot.
struct Slip {
    QString heading; // the office's line
    QString title;
    QList<std::pair<QString, QString>> lines; // label, value
    QString foot;
};

// Slips laid out in a grid of equal cells, `across` by `down` to a page, each framed.
class SlipPages final : public PageSource {
public:
    SlipPages(QList<Slip> slips, int across, int down, const QFont& font);

    int layOut(QPrinter& printer) override;
    void paintPage(QPainter& painter, int page) const override;
    int perPage() const { return m_across * m_down; }

private:
    void paintSlip(QPainter& painter, const Slip& slip, const QRectF& cell) const;

    QList<Slip> m_slips;
    int m_across;
    int m_down;
    QFont m_font;
    QSizeF m_area; // the printable area, in the printer's pixels
    int m_pages = 1;
};

} // namespace zorv
