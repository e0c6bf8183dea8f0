#pragma once

#include <memory>
#include <utility>
#include <string>
#include <vector>

#include <QObject>
#include <QStringList>
#include <QVariantList>

#include "reflection/TarnConstValue.h"
#include "reflection/TypeName.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "tarnAppCore/dictionary/BindingPresentationDataGroup.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionary/TargetBindingPresentationData.h"
#include "tarnAppCore/qmlModels/ComboTree.h"
#include "tarnAppCore/qmlModels/DrawingOrderTreeViewModel.h"
#include "tarnAppCore/qmlModels/StatusNote.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"

// Drawing-order models for the suites, as the strategy editor fills them: "drawingOrderFixture".
class DrawingOrderFixture : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // A model owned by the fixture, filled from a list of groups (lists of area type names).
    Q_INVOKABLE QObject* model(const QVariantList& groups)
    {
        tarn::DynamicArray<tarn::slicer::DrawingGroup> stored;
        for (const QVariant& group : groups) {
            tarn::slicer::DrawingGroup names;
            for (const QVariant& name : group.toList())
                names.ids.push_back(name.toString().toStdString());
            stored.push_back(names);
        }
        auto* model = new tarn::app::DrawingOrderTreeViewModel(this);
        model->initFromDrawingGroups(stored);
        return model;
    }
    // The groups the model writes back.
    Q_INVOKABLE QVariantList groups(QObject* model) const
    {
        QVariantList result;
        if (auto* drawingOrder = qobject_cast<tarn::app::DrawingOrderTreeViewModel*>(model))
            for (const tarn::slicer::DrawingGroup& group : drawingOrder->areaDrawingGroups()) {
                QStringList names;
                for (const std::string& name : group.ids)
                    names.append(QString::fromStdString(name));
                result.append(names);
            }
        return result;
    }
};


// Combo trees for the suites over a small parameter dictionary: "comboTreeFixture".
class ComboTreeFixture : public QObject {
    Q_OBJECT

public:
    explicit ComboTreeFixture(QObject* parent) : QObject(parent)
    {
        group("segmentParams", "Segment");
        target("segmentParams.ew", "Extrusion Width", 0.4f);
        target("segmentParams.speed", "Print Speed", 50.0f);
        target("segmentParams.head", "Head", 0);
        group("travelParams", "Travel");
        target("travelParams.retract", "Retraction", true);
        target("travelParams.speed", "Travel Speed", 120.0f);
        group("fillParams", "Fill");
        target("fillParams.density", "Fill Density", 0.2f);
        target("fillParams.angle", "Fill Angle", 45.0f);
    }

    // A combo tree owned by the fixture over the dictionary's target tree.
    Q_INVOKABLE QObject* comboTree()
    {
        auto* combo = new tarn::app::ComboTree(*this, mOverrides);
        auto* root = new tarn::app::BindingTreeDataObject("Available binding targets", "", "", QString(),
                                                          &mDictionary);
        for (const auto& [path, entry] : mDictionary.container())
            if (path.find('.') != std::string::npos)
                root->addChild(mDictionary, path, tarn::app::BindingTreeDataObject::valueTypeNameOf(*entry),
                               QStringLiteral("SlicerParameters"));
        root->sortAllChildren();
        combo->setTreeDataObject(root);
        return combo;
    }
    // The parameter path of the row's node.
    Q_INVOKABLE QString pathAt(QObject* comboTree, int row) const
    {
        auto* model = rootOf(comboTree);
        auto* node = model ? qobject_cast<tarn::app::BindingTreeDataObject*>(model->findItemByIndex(row)) : nullptr;
        return node ? node->pathName() : QString();
    }
    // The display names of the rows shown.
    Q_INVOKABLE QStringList shownNames(QObject* comboTree) const { return names(comboTree, false); }
    // The display names of the rows whose ancestors are all expanded.
    Q_INVOKABLE QStringList unfoldedNames(QObject* comboTree) const { return names(comboTree, true); }

private:
    static tarn::app::TreeDataObjectBase* rootOf(QObject* comboTree)
    {
        auto* combo = qobject_cast<tarn::app::ComboTree*>(comboTree);
        return combo ? combo->comboTreeViewModel().rootTreeNode() : nullptr;
    }
    QStringList names(QObject* comboTree, bool unfolded) const
    {
        QStringList result;
        if (auto* root = rootOf(comboTree))
            root->for_each([&](tarn::app::TreeDataObjectBase& node, int) {
                if (unfolded ? node.allParentsExpanded() : !node.hidden())
                    result.append(node.displayName());
            });
        return result;
    }
    void group(const std::string& path, const std::string& viewName)
    {
        auto data = std::make_shared<tarn::app::BindingPresentationDataGroup>();
        data->viewName = viewName;
        mDictionary.set(path, data);
    }
    template <typename T>
    void target(const std::string& path, const std::string& viewName, T value)
    {
        auto data = std::make_shared<tarn::app::TargetBindingPresentationData>();
        data->viewName = viewName;
        data->toolTip = viewName + " of the strategy";
        data->defaultValue = std::make_shared<tarn::TarnConstValue<T>>(value);
        mDictionary.set(path, data);
    }

    tarn::app::SlicerParameterDictionary mDictionary;
    tarn::slicer::SlicerOverrides mOverrides;
};


// What the outside-text suite puts into the program's items: "outsideTextFixture", with the status
// line's note it also publishes as "statusNote".
class OutsideTextFixture : public QObject {
    Q_OBJECT
    // A picture on disk, for an image tag that must not be loaded.
    Q_PROPERTY(QString pictureUrl READ pictureUrl CONSTANT)

public:
    OutsideTextFixture(QObject* parent, QString pictureUrl) : QObject(parent), mPictureUrl(std::move(pictureUrl)) {}

    QString pictureUrl() const { return mPictureUrl; }
    tarn::app::StatusNote& statusNote() { return mNote; }

    // A number item of the view name, owned by the fixture.
    Q_INVOKABLE QObject* numberItem(const QString& name, const QString& viewName)
    {
        auto* item = new tarn::app::DecimalPropertyItem(this);
        item->setName(name);
        item->setViewName(viewName);
        return item;
    }
    // The note after a file was written to the path.
    Q_INVOKABLE void noteFileWritten(const QString& what, const QString& path) { mNote.fileWritten(what, path); }

private:
    QString mPictureUrl;
    tarn::app::StatusNote mNote;
};
