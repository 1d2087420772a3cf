#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>

namespace zorv::navtext {

// The lines of a label word-wrapped at `width`; a line that still does not fit ends in an
// ellipsis.
QStringList WrapLines(const QFont& font, const QString& text, int width);
// The size the wrapped label needs: its widest line by the number of lines.
QSize WrappedSize(const QFont& font, const QString& text, int width);

} // namespace zorv::navtext
