/*
 * Strips style blocks and outer whitespace from a description.
 */
#include "tarnAppCore/qmlModels/ShownDescription.h"

#include <QRegularExpression>

namespace tarn::app {

QString shownDescription(const QString& description)
{
    // Compiled once. The lazy match stops at the first closing tag, so text between two blocks
    // survives.
    static const QRegularExpression styleBlock(QStringLiteral("<style\\b[^>]*>.*?</style\\s*>"),
                                               QRegularExpression::CaseInsensitiveOption
                                                   | QRegularExpression::DotMatchesEverythingOption);
    QString shown = description;
    shown.remove(styleBlock);
    return shown.trimmed();
}

} // namespace tarn::app
