#pragma once

#include <memory>
#include <string>

#include <QObject>
#include <QString>
#include <QVariant>

#include "reflection/HeterogenousValue.h"
#include "reflection/TarnConstValue.h"
#include "reflection/TarnValueBase.h"
#include "tarnAppCore/bindings/TarnBinding.h"
#include "tarnAppCore/propertyItems/PropertyItemType.h"
#include "tarnAppCore/settings/GeneralSettingsPage.h"

namespace tarn::app {

// The editor model of one value as the QML interface shows it: a labelled control chosen by the
// item's type, its presentation texts, four flags, a default and a current value. The current value
// is the source of the item's binding; when a creator has set the binding's target (the edited
// parameter or setting), every accepted edit is written through to it. QVariantHelper converts
// between the native values and what QML reads and writes.
//
// A value of another kind than the item's own is refused: an error naming the item is logged and
// nothing is stored. Floating-point values that are not finite are refused the same way, so no
// path stores NaN. A read-only item takes no new value at all: every road that would write one
// (setValue, a typed input, a choice, an edited list) is refused and leaves source and target as
// they are; pulling the target's value into the item still works. The QObject parent owns the
// item; GUI thread only.
class PropertyItem : public QObject, public GeneralSettingsPageItem {
    Q_OBJECT
    Q_PROPERTY(tarn::app::PropertyItemTypes::PropertyItemType type READ type CONSTANT)
    Q_PROPERTY(QString id READ id WRITE setId)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY categoryChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString viewName READ viewName WRITE setViewName NOTIFY viewNameChanged)
    Q_PROPERTY(QString postfix READ postfix WRITE setPostfix NOTIFY postfixChanged)
    Q_PROPERTY(QString toolTip READ toolTip WRITE setToolTip NOTIFY toolTipChanged)
    // The tool tip as a tooltip shows it (see shownDescription).
    Q_PROPERTY(QString shownToolTip READ shownToolTip NOTIFY toolTipChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool resetAllowed READ resetAllowed WRITE setResetAllowed NOTIFY resetAllowedChanged)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY readOnlyChanged)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QVariant defaultValue READ defaultValue WRITE setDefaultValue NOTIFY defaultValueChanged)

public:
    PropertyItem(PropertyItemType type, QObject* parent);
    ~PropertyItem() override;
    PropertyItem(const PropertyItem&) = delete;
    PropertyItem& operator=(const PropertyItem&) = delete;

    // The current value converted for QML; std::runtime_error "Source value queried without value
    // object." when the item has no source.
    virtual QVariant value() const;
    // The default converted for QML; an invalid QVariant while the item has none.
    virtual QVariant defaultValue() const;
    // Writes a new current value: nothing when value() already equals it; otherwise the binding's
    // source takes it (and the target after it), valueChanged is emitted with the QVariant as
    // passed and resetAllowed is recomputed.
    void setValue(const QVariant& value) override;
    // The same with the default value.
    virtual void setDefaultValue(const QVariant& value);
    // Whether a value is acceptable; the base accepts everything.
    virtual bool validateValue(const QVariant& value);
    // The unit text shown after the value.
    virtual QString postfix() const;
    // Makes the initial source and default of the item's type (see the type table of
    // PropertyItemType); types without an initial value get none.
    virtual void initBindingSource();

    // The value as the control's input field shows it; the base shows value(). Numeric kinds give
    // their display texts; the component index picks a component of vector kinds.
    Q_INVOKABLE virtual QVariant displayValue(int componentIndex) const;
    Q_INVOKABLE QVariant displayValue() const { return displayValue(0); }
    // Restores the default when the value differs from it.
    Q_INVOKABLE void resetValue();
    // Makes the controls read the unchanged value again (after they refused an input).
    Q_INVOKABLE void emitValueChanged();

    PropertyItemType type() const { return mType; }
    QString id() const { return mId; }
    QString category() const { return mCategory; }
    QString name() const { return mName; }
    QString viewName() const { return mViewName; }
    QString toolTip() const { return mToolTip; }
    QString shownToolTip() const;
    bool enabled() const { return mEnabled; }
    bool active() const { return mActive; }
    bool visible() const { return mVisible; }
    bool resetAllowed() const { return mResetAllowed; }
    bool readOnly() const { return mReadOnly; }

    // Stored when different; no signal.
    void setId(const QString& id);
    void setCategory(const QString& category);
    // Stored and announced when different.
    void setName(const QString& name);
    void setViewName(const QString& viewName);
    void setPostfix(const QString& postfix);
    void setToolTip(const QString& toolTip);
    void setEnabled(bool enabled);
    void setActive(bool active);
    void setVisible(bool visible);
    void setResetAllowed(bool resetAllowed);
    // From now on the item refuses every new value (see the class comment); announced when changed.
    void setReadOnly(bool readOnly);

    // The binding whose source is the item's value; creators set its target through it.
    TarnBinding& valueBinding() { return mValueBinding; }
    const TarnBinding& valueBinding() const { return mValueBinding; }
    // The default value object (null while there is none); the item keeps owning it.
    TarnValueBase* defaultTarnValue() const { return mDefaultTarnValue.get(); }
    // Replaces the default by a clone of the argument.
    void setDefaultTarnValue(const TarnValueBase& value);

    // Pulls the target's value into the source; emits valueChanged(value()) when that changed the
    // source or when forced. resetAllowed is not recomputed.
    void updateSourceValue(bool force);
    // Gives another item this item's id, category, names, unit text, tool tip, default and binding
    // (clones of both values); the flags are not copied.
    void copyPresentationData(PropertyItem* other) const;

    // The typed form of initBindingSource for values that are not plain numbers: a constant source
    // and default holding a default-constructed T (std::string and the drawing-group list).
    template <typename T> void initBinding()
    {
        installConstants(new TarnConstValue<T>(T {}), new TarnConstValue<T>(T {}));
    }

Q_SIGNALS:
    void nameChanged(QString value);
    void categoryChanged(QString value);
    void viewNameChanged(QString value);
    void postfixChanged(QString value);
    void toolTipChanged(QString value);
    void enabledChanged(bool value);
    void activeChanged(bool value);
    void visibleChanged(bool value);
    void resetAllowedChanged(bool value);
    void readOnlyChanged(bool value);
    void valueChanged(QVariant value);
    void defaultValueChanged(QVariant value);

protected:
    // For the kinds that are built as another type and then report their own (the editable text,
    // built as a text). Only in the constructor: QML reads the type once.
    void setType(PropertyItemType type) { mType = type; }
    // The native value for a QVariant given to setValue or setDefaultValue. The base converts by
    // the item's type (QVariantHelper::toValue); numeric kinds convert numbers to their own kind
    // first.
    virtual heterogenous_value nativeValueOf(const QVariant& value) const;
    // Writes the native value into the source (and through the binding into the target). A value
    // of another kind, or a float that is not finite, is refused: an error naming the item is
    // logged, the source keeps its value and false is returned.
    bool writeSourceValue(const heterogenous_value& value);
    // Recomputes resetAllowed from value() and defaultValue().
    void updateResetAllowed();
    // Makes `source` the binding's source (pulling the target's value into it when there is a
    // target) and `defaultValue` the default; the item takes both.
    void installConstants(TarnValueBase* source, TarnValueBase* defaultValue);
    // The item's name for error messages: its name, else its view name, else its type.
    std::string describe() const;
    // The kinds that are built as another kind (the sliders, the editable text) report their own
    // type from the end of their construction on; they keep the source made for the built type.
    void setReportedType(PropertyItemType type) { mType = type; }

    // Whether a new value is refused because the item is read-only; logs the refusal.
    bool refusesNewValue() const;

    // Writes the native value into the value object (the source, the default, a limit); a value of
    // another kind or a float that is not finite is refused with an error naming the item and
    // `what`, and false is returned.
    bool writeInto(TarnValueBase& object, const heterogenous_value& value, const char* what);

private:
    TarnBinding mValueBinding;
    std::unique_ptr<TarnValueBase> mDefaultTarnValue;
    PropertyItemType mType;
    QString mId;
    QString mCategory;
    QString mName;
    QString mPostfix;
    QString mViewName;
    QString mToolTip;
    bool mResetAllowed = false;
    bool mReadOnly = false;
    bool mEnabled = true;
    bool mActive = false;
    bool mVisible = true;
};

} // namespace tarn::app
