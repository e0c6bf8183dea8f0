/*
 * Holds the parts of name checking that need no list of taken names: the rules on the text itself
 * and the wording of the refusals. Derived validators supply the decision through validateName,
 * which onValidateName reaches with a variant turned into text.
 */
#include "tarnAppCore/propertyItems/NameValidatorBase.h"

namespace tarn::app {

NameValidatorBase::NameValidatorBase(QObject& parent)
    : QObject(&parent)
{ }

bool NameValidatorBase::onValidateName(QVariant name)
{
    return validateName(name.toString());
}

QString NameValidatorBase::syntaxRefusal(const QString& name)
{
    if (name.isEmpty())
        return tr("A name is needed.");
    // Only the exact names are refused here; "..a" or "a.b" passes.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return tr("\".\" and \"..\" cannot be names.");
    for (const QChar character : name) {
        if (character == QLatin1Char('/') || character == QLatin1Char('\\'))
            return tr("A name cannot hold \"/\" or \"\\\".");
        // Tabs and line breaks fall into this category.
        if (character.category() == QChar::Other_Control)
            return tr("A name cannot hold control characters.");
    }
    return {};
}

QString NameValidatorBase::takenRefusal(const QString& name)
{
    return tr("The name \"%1\" is taken.").arg(name);
}

} // namespace tarn::app
