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

} // namespace tarn::app
