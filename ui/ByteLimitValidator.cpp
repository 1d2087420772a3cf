/*
 * Accepts text only while TextLimit::fits it within m_maxBytes; longer text is Invalid, so the
 * edit box rejects the change.
 */
#include "ui/ByteLimitValidator.h"

#include "data/TextLimit.h"

namespace zorv {

ByteLimitValidator::ByteLimitValidator(int maxBytes, QObject* parent) : QValidator(parent), m_maxBytes(maxBytes) {}

QValidator::State ByteLimitValidator::validate(QString& input, int& /*position*/) const {
    return TextLimit::fits(input, m_maxBytes) ? Acceptable : Invalid;
}

} // namespace zorv
