#pragma once

#include <QValidator>

namespace zorv {

// Refuses input longer than a number of GB18030 bytes, silently, as an edit box with
// a text limit does.
class ByteLimitValidator final : public QValidator {
    Q_OBJECT
public:
    ByteLimitValidator(int maxBytes, QObject* parent);

    State validate(QString& input, int& position) const override;
    int maxBytes() const { return m_maxBytes; }

private:
    int m_maxBytes;
};

} // namespace zorv
