#pragma once

#include <QValidator>

namespace tarn::app {

// A text validator that takes a whole number in base 10, with the always acceptable texts of
// isNumberTextAcceptable. A refused text is announced by validationFailed; never Intermediate.
class IntValidator : public QValidator {
    Q_OBJECT
public:
    explicit IntValidator(QObject* parent);

    State validate(QString& input, int& pos) const override;
    // Leaves the text as it is.
    void fixup(QString& input) const override;

Q_SIGNALS:
    void validationFailed();
};

} // namespace tarn::app
