#pragma once

#include <QStringList>
#include <QValidator>

namespace tarn::app {

// The validator of a combo tree's filter field: every text is acceptable, so validationFailed (which
// the field's shake animation is bound to) is never emitted.
class ComboTreeFilterValidator : public QValidator {
    Q_OBJECT

public:
    explicit ComboTreeFilterValidator(QObject* parent = nullptr) : QValidator(parent) {}

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

Q_SIGNALS:
    void validationFailed();

private:
    QStringList mTexts;
};

} // namespace tarn::app
