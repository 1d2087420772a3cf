#include "data/Amount.h"

#include "data/Value.h"

#include <QList>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace zorv::Amount {

namespace {
constexpr double Scale = 1e6;
} // namespace

double denoised(double amount) {
    // Beyond 2^53 / Scale the scaled value has no fraction left to round.
    if (!std::isfinite(amount) || std::fabs(amount) >= 9e9)
        return amount;
    return std::round(amount * Scale) / Scale;
}

QString text(double amount) {
    return Value(denoised(amount)).toText();
}

QString text(const Value& value) {
    return value.isDouble() ? text(value.toDouble()) : value.toText();
}

QString fixed(double amount, int width) {
    return QString::asprintf("%*.2f", width, denoised(amount));
}

namespace {

constexpr char16_t Digits[] = u"零壹贰叁肆伍陆柒捌玖";
constexpr const char16_t* PlaceUnits[] = {u"", u"拾", u"佰", u"仟"};
constexpr int Powers[] = {1, 10, 100, 1000};
constexpr const char16_t* GroupUnits[] = {u"", u"万", u"亿", u"万亿"};

// 1..9999 without a leading zero: inner zeros read as one 零, trailing zeros not at all.
QString groupText(int group) {
    QString out;
    bool zero = false;
    for (int place = 3; place >= 0; --place) {
        const int digit = group / Powers[place] % 10;
        if (digit == 0) {
            zero = !out.isEmpty();
            continue;
        }
        if (zero)
            out += Digits[0];
        zero = false;
        out += QChar(Digits[digit]) + QString::fromUtf16(PlaceUnits[place]);
    }
    return out;
}

QString yuanText(qint64 yuan) {
    QList<int> groups; // lowest first
    for (; yuan > 0; yuan /= 10000)
        groups.append(int(yuan % 10000));
    QString out;
    bool skipped = false;
    for (qsizetype i = groups.size() - 1; i >= 0; --i) {
        const int group = groups.at(i);
        if (group == 0) {
            skipped = !out.isEmpty();
            continue;
        }
        // A zero between groups: an empty group, or fewer than four digits after a group.
        if (!out.isEmpty() && (skipped || group < 1000))
            out += Digits[0];
        skipped = false;
        out += groupText(group) + QString::fromUtf16(GroupUnits[std::min<qsizetype>(i, 3)]);
    }
    return out;
}

} // namespace

QString capital(double amount) {
    const double rounded = std::round(denoised(amount) * 100);
    if (!std::isfinite(rounded) || std::fabs(rounded) >= 9e17)
        return QString();
    const qint64 fen = qint64(std::fabs(rounded));
    const qint64 yuan = fen / 100;
    const int jiao = int(fen / 10 % 10);
    const int cents = int(fen % 10);
    QString out = rounded < 0 ? u"负"_s : QString();
    if (yuan > 0)
        out += yuanText(yuan) + u"元"_s;
    if (jiao == 0 && cents == 0)
        return yuan > 0 ? out + u"整"_s : out + u"零元整"_s;
    // 元 ending in zero, or no 角, before a fraction: one 零 in between.
    if (yuan > 0 && (yuan % 10 == 0 || jiao == 0))
        out += Digits[0];
    if (jiao > 0)
        out += QChar(Digits[jiao]) + u"角"_s;
    if (cents > 0)
        out += QChar(Digits[cents]) + u"分"_s;
    return out;
}

} // namespace zorv::Amount
