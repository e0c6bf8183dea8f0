#pragma once

#include <string>

#include <QList>
#include <QString>

#include "tarnAppCore/qmlModels/TreeDataObjectBase.h"

namespace tarn::app {

class BindingPresentationData;
class PropertyItem;
class SlicerParameterDictionary;

// A node of a tree of parameter paths (binding targets or sources): a tree node that knows the full
// parameter path it stands for, the type of the parameter's value and whether a binding to it is
// active. Two nodes are of compatible types exactly when their value type names are equal.
class BindingTreeDataObject : public TreeDataObjectBase {
    Q_OBJECT
    Q_PROPERTY(QString pathName READ pathName NOTIFY pathNameChanged)
    Q_PROPERTY(bool checkable READ checkable WRITE setCheckable NOTIFY checkableChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QList<QObject*> dictModel READ dictModelObjects NOTIFY dictModelChanged)

public:
    BindingTreeDataObject(std::string name, std::string path, std::string valueTypeName, QString toolTip,
                          const SlicerParameterDictionary* dictionary, TreeDataObjectBase* parent = nullptr);
    // Copies every field but the dictionary editor's items and the parent; the children are copied
    // deep, each parented to the copy.
    BindingTreeDataObject(const BindingTreeDataObject& other);

    using TreeDataObjectBase::addChild;
    // Adds the nodes of a parameter path below this node: one node per path component whose partial
    // path the dictionary knows, named by its shown name, shared with the paths already added; a
    // component the dictionary does not know ends the path there. The node of the full path takes the value type name and the
    // object type.
    void addChild(const SlicerParameterDictionary& dictionary, const std::string& fullPath,
                  const std::string& valueTypeName, const QString& objectType);

    QString pathName() const { return QString::fromStdString(mPath); }
    const std::string& path() const { return mPath; }
    const std::string& valueTypeName() const { return mValueTypeName; }
    const QString& objectType() const { return mObjectType; }
    const SlicerParameterDictionary* dictionary() const { return mDictionary; }
    bool checkable() const { return mCheckable; }
    void setCheckable(bool checkable);
    bool active() const { return mActive; }
    void setActive(bool active);
    // The property items of the dictionary editor of this node.
    const QList<PropertyItem*>& dictModel() const { return mDictModel; }
    // The same items as QML reads them.
    QList<QObject*> dictModelObjects() const;

    // Asks the dictionary editor helper for this node's property items.
    Q_INVOKABLE void initDictionaryEditor();

    // The label a person reads for the parameter: its view name, with the unit of a number in
    // brackets ("Print speed [mm/s]").
    static std::string shownNameOf(const BindingPresentationData& data);
    // The type identifier of a presentation data's value when it describes a binding target, else
    // empty.
    static std::string valueTypeNameOf(const BindingPresentationData& data);

Q_SIGNALS:
    void pathNameChanged();
    void checkableChanged(bool checkable);
    void activeChanged(bool active);
    void dictModelChanged();

private:
    bool mActive = false;
    std::string mPath;
    bool mCheckable = false;
    std::string mValueTypeName;
    QString mObjectType;
    const SlicerParameterDictionary* mDictionary = nullptr; // not owned
    QList<PropertyItem*> mDictModel;
};

} // namespace tarn::app
