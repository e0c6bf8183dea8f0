// The copies and value-property visits of the presentation data family.
#include "tarnAppCore/dictionary/BindingPresentationData.h"

#include "reflection/TarnConstValue.h"

#include "tarnAppCore/dictionary/BindingPresentationDataGroup.h"
#include "tarnAppCore/dictionary/BoolBindingPresentationData.h"
#include "tarnAppCore/dictionary/EnumBindingPresentationData.h"
#include "tarnAppCore/dictionary/NodeBindingPresentationData.h"
#include "tarnAppCore/dictionary/NumericBindingPresentationData.h"
#include "tarnAppCore/dictionary/StringBindingPresentationData.h"
#include "tarnAppCore/dictionary/TableBindingPresentationData.h"
#include "tarnAppCore/dictionary/TargetBindingPresentationData.h"
#include "tarnAppCore/dictionary/TreeBindingPresentationData.h"

namespace tarn::app {

// The copy constructor copies the shared pointers, not the values behind them. Setting a value in
// place through the clone therefore shows in the original too, while putting a new object into a
// slot of the clone leaves the original alone. A derived class without its own override would be
// copied as its base, losing its added fields.
BindingPresentationData* BindingPresentationData::clone() const
{
    return new BindingPresentationData(*this);
}

// visitValueProperties takes the property list from the static type of its argument, so a class
// that adds value properties needs its own override or they are passed over.
void BindingPresentationData::forEachValueProperty(const ValuePropertyVisitor& visitor) const
{
    visitValueProperties(*this, visitor);
}

BindingPresentationData* TargetBindingPresentationData::clone() const
{
    return new TargetBindingPresentationData(*this);
}

// Derived classes that declare no override, such as BoolBindingPresentationData, are visited with
// this property list.
void TargetBindingPresentationData::forEachValueProperty(const ValuePropertyVisitor& visitor) const
{
    visitValueProperties(*this, visitor);
}

BindingPresentationData* NumericBindingPresentationData::clone() const
{
    return new NumericBindingPresentationData(*this);
}

// Takes over how the number is presented but keeps this entry's object, viewName, visibility,
// default and limits.
void NumericBindingPresentationData::takeShownFormOf(const NumericBindingPresentationData& other)
{
    type = other.type;
    category = other.category;
    toolTip = other.toolTip;
    parameterUnit = other.parameterUnit;
    stepSmall = other.stepSmall;
    stepLarge = other.stepLarge;
    decimalPlaces = other.decimalPlaces;
    inverted = other.inverted;
}

void NumericBindingPresentationData::forEachValueProperty(const ValuePropertyVisitor& visitor) const
{
    visitValueProperties(*this, visitor);
}

BindingPresentationData* BoolBindingPresentationData::clone() const
{
    return new BoolBindingPresentationData(*this);
}

// The default is a constant bool value, the type the CSV import looks for when it sets a default
// in place. object stays null, so the entry has no path yet.
std::shared_ptr<BoolBindingPresentationData> BoolBindingPresentationData::create(bool value)
{
    auto entry = std::make_shared<BoolBindingPresentationData>();
    entry->defaultValue = std::make_shared<TarnConstValue<bool>>(value);
    return entry;
}

std::shared_ptr<StringBindingPresentationData> StringBindingPresentationData::create(const std::string& value)
{
    auto entry = std::make_shared<StringBindingPresentationData>();
    entry->defaultValue = std::make_shared<TarnConstValue<std::string>>(value);
    // The bool entry's create leaves type at its initial value; a string entry is marked as text
    // here.
    entry->type = slicer::SlicerParameterType::Text;
    return entry;
}

BindingPresentationData* StringBindingPresentationData::clone() const
{
    return new StringBindingPresentationData(*this);
}

BindingPresentationData* EnumBindingPresentationData::clone() const
{
    return new EnumBindingPresentationData(*this);
}

BindingPresentationData* BindingPresentationDataGroup::clone() const
{
    return new BindingPresentationDataGroup(*this);
}

BindingPresentationData* TreeBindingPresentationData::clone() const
{
    return new TreeBindingPresentationData(*this);
}

BindingPresentationData* TableBindingPresentationData::clone() const
{
    return new TableBindingPresentationData(*this);
}

BindingPresentationData* NodeBindingPresentationData::clone() const
{
    return new NodeBindingPresentationData(*this);
}

} // namespace tarn::app
