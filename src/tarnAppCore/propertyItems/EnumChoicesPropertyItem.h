#pragma once

#include <memory>

#include "reflection/TarnConstValue.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"

namespace tarn::app {

// A choice of one enum type E of the program, fixed by initBindingSource<E>: the item's source and
// default become typed integers handed out as E, the list the entries of E's name table. Until then
// the item has no source and no default.
class EnumChoicesPropertyItem : public ChoicesPropertyItem {
    Q_OBJECT
public:
    EnumChoicesPropertyItem(QObject* parent, UIComboBoxType comboType);

    // The E constant of the last initBindingSource<E> (null before); the item keeps owning it. An
    // override binding of the item's parameter starts from a copy of it.
    TarnValueBase* constValuePrototype() const { return mConstValuePrototype.get(); }

    using ChoicesPropertyItem::initBindingSource;
    // Binds the item to E: prototype, source (pulling the target's value) and default are made
    // anew, the list becomes E's entries, the entry of `defaultValue` is selected and written
    // through the binding (nothing is written when no entry has it), and `defaultValue` becomes the
    // default. May run again; each run replaces all three values.
    template <NamedEnum E> void initBindingSource(E defaultValue)
    {
        mConstValuePrototype = std::make_unique<TarnConstValue<E>>(static_cast<E>(0));
        valueBinding().setSource(TarnTypedValue<int, E>(static_cast<E>(0)));
        valueBinding().updateSource();
        setDefaultTarnValue(TarnTypedValue<int, E>(static_cast<E>(0)));
        setEnumDataFromEnum<E>();
        setValue(enumListModel()->itemByValue(static_cast<int>(defaultValue)));
        setDefaultTarnValue(TarnTypedValue<int, E>(defaultValue));
    }

    // The bound value as E: std::bad_any_cast when the source holds another type,
    // std::runtime_error without a source.
    template <NamedEnum E> E valueAsEnum() const { return valueBinding().sourceValue().as<E>(); }

    void setIndexFromBinding() override;
    void setValueInternal(const EnumInternalData& entry) override;

private:
    std::unique_ptr<TarnValueBase> mConstValuePrototype;
};

} // namespace tarn::app
