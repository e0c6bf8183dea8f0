#pragma once

#include "tarnAppCore/propertyItems/TextPropertyItem.h"

namespace tarn::app {

// A text line or box the user edits. Enter hands the text to requestValidate, which, when the item
// needs validation, asks the receiver of validateRequest first (no receiver: refused). A password
// item's text is shown masked and never appears in a display text, a tool tip or a log line.
class EditableTextPropertyItem : public TextPropertyItem {
    Q_OBJECT
    Q_PROPERTY(bool multiLine READ multiLine CONSTANT)
    Q_PROPERTY(bool useWordWrap READ useWordWrap NOTIFY useWordWrapChanged)
    Q_PROPERTY(bool isPassword READ isPassword CONSTANT)
    Q_PROPERTY(bool validated READ validated WRITE setValidated NOTIFY validatedChanged)
public:
    explicit EditableTextPropertyItem(QObject* parent = nullptr);

    bool multiLine() const { return mMultiLine; }
    void setMultiline(bool multiLine) { mMultiLine = multiLine; }
    bool useWordWrap() const { return mUseWordWrap; }
    void setUseWordWrap(bool wrap);
    bool isPassword() const { return mIsPassword; }
    void setIsPassword(bool isPassword) { mIsPassword = isPassword; }
    bool needsValidation() const { return mNeedsValidation; }
    void setNeedsValidation(bool needs) { mNeedsValidation = needs; }
    bool validated() const { return mValidated; }
    void setValidated(bool validated);
    // The text held (empty when the value holds none).
    QString text() const;

    // A password shows as one bullet per character.
    QVariant displayValue(int componentIndex) const override;
    using TextPropertyItem::displayValue;

    // Sets the value to the text unless validation is needed and refused; true when taken.
    Q_INVOKABLE bool requestValidate(QVariant text);
    // The view's Enter with the outcome of requestValidate (or of its own check): enterPressed.
    Q_INVOKABLE void onEnterPressed(bool isValid);

Q_SIGNALS:
    void useWordWrapChanged(bool wrap);
    void validatedChanged(bool validated);
    // Answered by the page that checks the text; false when nobody answers.
    bool validateRequest(QVariant text);
    void enterPressed(bool isValid);

private:
    bool mMultiLine = false;
    bool mUseWordWrap = true;
    bool mIsPassword = false;
    bool mNeedsValidation = false;
    bool mValidated = false;
};

} // namespace tarn::app
