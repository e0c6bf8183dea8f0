#include "tarnAppCore/qmlModels/MarkupText.h"

namespace tarn::app {

QString markupEscaped(const QString& text)
{
    return text.toHtmlEscaped();
}

std::string markupEscaped(const std::string& text)
{
    return QString::fromStdString(text).toHtmlEscaped().toStdString();
}

QString plainTextAsMarkup(const QString& text)
{
    // Markup folds runs of white space into one space; "pre-wrap" keeps them and still wraps.
    return QStringLiteral("<span style=\"white-space:pre-wrap\">") + markupEscaped(text) + QStringLiteral("</span>");
}

} // namespace tarn::app
