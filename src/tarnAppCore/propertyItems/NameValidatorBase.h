#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace tarn::app {

// The check and completion of the names the user gives new settings and strategies. A name becomes
// an entry and file name in the settings archive, so besides an empty or taken name the
// validators refuse names that hold "/", "\" or a control character and the names "." and "..";
// refusalReason says why, for the page to show. Pages connect an editable text item's validation
// request to onValidateName. The QObject parent (a wizard page) owns the validator.
class NameValidatorBase : public QObject {
    Q_OBJECT
public:
    ~NameValidatorBase() override = default;

    // Whether the name may be given.
    virtual bool validateName(const QString& name) const = 0;
    // The name when it is free, else the first free name of its sequence ("PLA", "PLA (1)",
    // "PLA (2)" ...).
    virtual QString resolvedName(const QString& name) const = 0;

    // validateName of the variant's text.
    Q_INVOKABLE bool onValidateName(QVariant name);
    // Why the name is refused, empty when it is not.
    Q_INVOKABLE virtual QString refusalReason(const QString& name) const = 0;

    // Why a name cannot be a name at all, whatever names are taken: empty, "/" or "\", a control
    // character, "." or ".."; empty when it can.
    static QString syntaxRefusal(const QString& name);
    // The reason shown for a name that is taken.
    static QString takenRefusal(const QString& name);

protected:
    explicit NameValidatorBase(QObject& parent);
};

} // namespace tarn::app
