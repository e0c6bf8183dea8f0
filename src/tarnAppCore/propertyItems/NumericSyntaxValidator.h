#pragma once

#include <QValidator>

namespace tarn::app {

// The validator of a numeric item's input field: its QObject parent is the item, whose type decides
// whether the text must be a whole number (Int items) or a float (every other numeric kind). With
// a parent that is no numeric item only the texts that are always acceptable pass (see
// isNumberTextAcceptable). A refused text is announced by validationFailed; the answer is never
// Intermediate.
class NumericSyntaxValidator : public QValidator {
    Q_OBJECT
public:
    explicit NumericSyntaxValidator(QObject* parent);

    State validate(QString& input, int& pos) const override;
    // Leaves the text as it is.
    void fixup(QString& input) const override;

Q_SIGNALS:
    void validationFailed();
};

} // namespace tarn::app
