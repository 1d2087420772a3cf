/*
 * Word-wraps a label into lines no wider than a given width, elides what still overflows, and
 * measures the wrapped block.
 */
#include "ui/navbar/NavText.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace zorv::navtext {

QStringList WrapLines(const QFont& font, const QString& text, int width) {
    QStringList lines;
    if (text.isEmpty() || width <= 0)
        return lines;
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString part = text.mid(line.textStart(), line.textLength());
        // Trailing spaces left at a wrap point are dropped, so they neither count toward the width
        // nor get drawn.
        while (part.endsWith(QLatin1Char(' ')))
            part.chop(1);
        // Word wrap cannot break a single word longer than the width, so that word is elided
        // instead.
        if (metrics.horizontalAdvance(part) > width)
            part = metrics.elidedText(part, Qt::ElideRight, width);
        lines.append(part);
    }
    layout.endLayout();
    return lines;
}

QSize WrappedSize(const QFont& font, const QString& text, int width) {
    const QFontMetrics metrics(font);
    const QStringList lines = WrapLines(font, text, width);
    // With no lines, one line's height is still reserved, so an empty label keeps its row.
    if (lines.isEmpty())
        return QSize(0, metrics.height());
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return QSize(std::min(widest, width), static_cast<int>(lines.size()) * metrics.height());
}

} // namespace zorv::navtext
