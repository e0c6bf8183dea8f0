/*
 * Grows and copies trees of parameter nodes and keeps the rows of each node's dictionary editor. A
 * dotted path is added by recursion: addChild settles one component per node, reuses the node
 * already there or makes one labelled and typed from its dictionary entry, and hands the full path
 * on to it. Setters store a value and signal it only when it differs. The editor rows are made on
 * request by initDictionaryEditor and read through dictModelObjects.
 */
#include "tarnAppCore/qmlModels/BindingTreeDataObject.h"

#include "tarnAppCore/propertyItems/PropertyItem.h"

#include <utility>

#include "reflection/TypeName.h"
#include "slicer/parameters/ParameterUnits.h"
#include "tarnAppCore/dictionary/DictionaryEditorHelper.h"
#include "tarnAppCore/dictionary/NumericBindingPresentationData.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionary/TargetBindingPresentationData.h"
#include "tarnAppCore/propertyItems/RangeNote.h"

namespace tarn::app {

BindingTreeDataObject::BindingTreeDataObject(std::string name, std::string path, std::string valueTypeName,
                                             QString toolTip, const SlicerParameterDictionary* dictionary,
                                             TreeDataObjectBase* parent)
    : TreeDataObjectBase(std::move(name), std::move(toolTip), parent),
      mPath(std::move(path)),
      mValueTypeName(std::move(valueTypeName)),
      mDictionary(dictionary)
{
}

BindingTreeDataObject::BindingTreeDataObject(const BindingTreeDataObject& other)
    : TreeDataObjectBase(other),
      mActive(other.mActive),
      mPath(other.mPath),
      mCheckable(other.mCheckable),
      mValueTypeName(other.mValueTypeName),
      mObjectType(other.mObjectType),
      mDictionary(other.mDictionary)
{
    // Copying a child runs this constructor for its own children in turn, so the recursion ends at
    // the leaves. A child of another class is left out.
    for (const TreeDataObjectBase* child : other.children())
        if (const auto* node = qobject_cast<const BindingTreeDataObject*>(child))
            TreeDataObjectBase::addChild(new BindingTreeDataObject(*node));
}

std::string BindingTreeDataObject::shownNameOf(const BindingPresentationData& data)
{
    const auto* numeric = dynamic_cast<const NumericBindingPresentationData*>(&data);
    if (numeric == nullptr || numeric->parameterUnit == slicer::SlicerParameterUnit::None)
        return data.viewName;
    QString unit;
    // A throw leaves the unit empty, so the return below falls back to the view name. Only a
    // thrown C string is caught; any other exception reaches the caller.
    try {
        unit = plainUnitText(QString::fromStdString(slicer::SlicerParameterUnitToPostfix(numeric->parameterUnit)));
    } catch (const char*) {
        // A unit without a text: the label alone.
    }
    return unit.isEmpty() ? data.viewName : data.viewName + " [" + unit.toStdString() + "]";
}

std::string BindingTreeDataObject::valueTypeNameOf(const BindingPresentationData& data)
{
    const auto* target = dynamic_cast<const TargetBindingPresentationData*>(&data);
    if (target == nullptr || !target->defaultValue)
        return {};
    // The type is read from the default value itself, so a target whose default holds nothing gets
    // an empty type name, like data that is no target.
    const heterogenous_value value = target->defaultValue->value();
    return value.has_value() ? demangle(value.type().name()) : std::string();
}

// Adding "a.b.c" at a root with an empty path makes or finds "a" and passes the full path on; "a"
// strips "a." and goes on to "a.b", which strips "a.b.", is left with "c" and no tail, and gives
// the node "a.b.c" the two types.
void BindingTreeDataObject::addChild(const SlicerParameterDictionary& dictionary, const std::string& fullPath,
                                     const std::string& valueTypeName, const QString& objectType)
{
    std::string rest = fullPath;
    if (!mPath.empty()) {
        // The dot ends the prefix at a component border: without it, node "a" would take "ab.c"
        // for a path of its own.
        const std::string prefix = mPath + ".";
        // A path that does not run through this node adds nothing below it.
        if (fullPath.compare(0, prefix.size(), prefix) != 0)
            rest.clear();
        else
            rest = fullPath.substr(prefix.size());
    }
    // This node's own path ends up here, as it is shorter than the prefix with its dot; the types
    // then go to this node.
    if (rest.empty()) {
        mValueTypeName = valueTypeName;
        mObjectType = objectType;
        return;
    }
    const std::size_t dot = rest.find('.');
    const std::string head = rest.substr(0, dot);
    const std::string tail = dot == std::string::npos ? std::string() : rest.substr(dot + 1);
    const std::string childPath = mPath.empty() ? head : mPath + "." + head;

    // Nodes made for the components before an unknown one stay in the tree, with the types of
    // their own entries.
    const SlicerParameterDictionary::Entry data = dictionary.findBpd(childPath);
    if (!data)
        return;
    BindingTreeDataObject* child = nullptr;
    // Nodes are matched by path and not by label, so two parameters shown under the same name stay
    // apart.
    for_each_while([&child, &childPath](TreeDataObjectBase& node, int) {
        auto* binding = qobject_cast<BindingTreeDataObject*>(&node);
        if (binding != nullptr && binding->mPath == childPath) {
            child = binding;
            return false;
        }
        return true;
    });
    if (child == nullptr) {
        // The type from the entry lasts for a node on the way; the node that ends a path has it
        // overwritten below by the caller's type name.
        child = new BindingTreeDataObject(shownNameOf(*data), childPath, valueTypeNameOf(*data),
                                          QString::fromStdString(data->toolTip), &dictionary);
        TreeDataObjectBase::addChild(child);
    }
    if (!tail.empty()) {
        // The child gets the full path, not the tail, because it strips its own prefix from it.
        child->addChild(dictionary, fullPath, valueTypeName, objectType);
    } else {
        child->mValueTypeName = valueTypeName;
        child->mObjectType = objectType;
    }
}

void BindingTreeDataObject::setCheckable(bool checkable)
{
    if (mCheckable == checkable)
        return;
    mCheckable = checkable;
    Q_EMIT checkableChanged(checkable);
}

void BindingTreeDataObject::setActive(bool active)
{
    if (mActive == active)
        return;
    mActive = active;
    Q_EMIT activeChanged(active);
}

QList<QObject*> BindingTreeDataObject::dictModelObjects() const
{
    // A list of PropertyItem pointers does not convert to a list of QObject pointers, so the
    // pointers are copied one by one; the items themselves stay shared with mDictModel.
    QList<QObject*> objects;
    objects.reserve(mDictModel.size());
    for (PropertyItem* item : mDictModel)
        objects.append(item);
    return objects;
}

void BindingTreeDataObject::initDictionaryEditor()
{
    // The rows are this node's children: each right click makes them anew.
    const QList<PropertyItem*> previous = mDictModel;
    // The new list replaces the old one before any old row is deleted, and the signal comes last,
    // so a reader of the model never gets a deleted row.
    mDictModel = DictionaryEditorHelper::createDictionaryEditorModel(this);
    // A row with another parent belongs to that parent and is only dropped from the list.
    for (PropertyItem* row : previous)
        if (row->parent() == this)
            delete row;
    Q_EMIT dictModelChanged();
}

} // namespace tarn::app
