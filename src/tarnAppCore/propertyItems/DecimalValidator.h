#pragma once

#include <QValidator>

namespace tarn::app {

// A text validator that takes a float (a point as the decimal separator, an optional exponent), with the always
// acceptable texts of isNumberTextAcceptable. A refused text is announced by validationFailed; never Intermediate.
class DecimalValidator : public QValidator {
    Q_OBJECT
public:
    explicit DecimalValidator(QObject* parent);

    State validate(QString& input, int& pos) const override;
    // Leaves the text as it is.
    void fixup(QString& input) const override;

Q_SIGNALS:
    void validationFailed();
};

} // namespace tarn::app
