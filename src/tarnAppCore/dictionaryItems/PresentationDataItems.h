#pragma once

namespace tarn::app {

class BindingPresentationData;
class PropertyItem;
class SlicerParameterDictionary;

// The editor item of a parameter as its presentation data describes it, or null (the caller owns
// the item; it has no parent): a tree entry makes the drawing-order editor, a table the raft
// editor, a numeric entry the integer, decimal, vector or range item of its default's type, an
// enum entry a choice item (an integer default: the head or area-type choices), a bool a check box,
// a text an editable or read-only text, a group a category. The presentation is set on it. The
// drawing-order editor shows the area types by the dictionary's labels, where one is given.
// std::runtime_error "Unhandled enum type." for an enum entry of an unknown enumeration.
PropertyItem* createPresentationItem(BindingPresentationData& data, const SlicerParameterDictionary* labels = nullptr);

// Copies the presentation onto the item: category, name (the parameter path), view name and tool
// tip; for target entries the binding's target (a path value over the entry's locator) and the
// default; for numeric entries the limits, steps, unit, inversion and decimals; for texts the lines.
void setPresentationData(const BindingPresentationData& data, PropertyItem& item);

} // namespace tarn::app
