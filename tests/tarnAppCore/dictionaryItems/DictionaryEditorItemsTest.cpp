// The dictionary editor's rows of a parameter: bound to its entry, shown on the parameter's own row,
// made for editor items and binding-tree nodes, and gone with their owner.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QPointer>

#include "slicer/parameters/SlicerParameters.h"
#include "tarnAppCore/dictionary/DictionaryEditorHelper.h"
#include "tarnAppCore/dictionary/NumericBindingPresentationData.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionaryItems/DictionaryEditorItems.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/qmlModels/BindingTreeDataObject.h"

namespace tarn::test {
namespace {

using app::PropertyItem;
using app::SlicerParameterDictionary;

const std::string Width = "segmentParams.ew";

// The fixture ties one set of parameters to one dictionary and installs a row factory that
// captures this. The helper keeps the factory in static state, so the fixture has to install it
// before a test asks for rows and take it away again at the end.
class DictionaryEditor : public ::testing::Test {
protected:
    DictionaryEditor()
    {
        dictionary.init(parameters);
        app::DictionaryEditorHelper::setFactory(
            [this](QObject* owner) { return app::createDictionaryEditorItems(dictionary, owner); });
    }
    // Runs before the members are destroyed, so no later call can reach the captured dictionary
    // through a factory that outlived its fixture.
    ~DictionaryEditor() override { app::DictionaryEditorHelper::setFactory({}); }

    static PropertyItem* row(const QList<PropertyItem*>& rows, const char* name)
    {
        // Gives the first row with this name, or null if there is none. The callers dereference
        // the result directly, so they name only rows that a numeric entry is expected to have.
        for (PropertyItem* item : rows)
            if (item->name() == QLatin1String(name))
                return item;
        return nullptr;
    }

    // Declared before the dictionary, so it is built first and destroyed last.
    slicer::SlicerParameters<float> parameters;
    SlicerParameterDictionary dictionary;
};

TEST_F(DictionaryEditor, RowsEditTheEntryAndTheParameterShowsTheEdit)
{
    // The raw pointer outlives the temporary that find returns because the dictionary keeps the
    // entry itself.
    auto* numeric = dynamic_cast<app::NumericBindingPresentationData*>(dictionary.find(Width).get());
    ASSERT_NE(numeric, nullptr);
    auto parameter = std::make_unique<app::DecimalPropertyItem>(nullptr);
    // The name is the key by which the rows' entry is found; the view name is only what gets
    // shown.
    parameter->setName(QString::fromStdString(Width));
    parameter->setViewName(QString::fromStdString(numeric->viewName));

    const QList<PropertyItem*> rows = app::DictionaryEditorHelper::createDictionaryEditorModel(parameter.get());
    ASSERT_EQ(rows.size(), 6);
    for (PropertyItem* item : rows)
        EXPECT_EQ(item->parent(), parameter.get()) << item->name().toStdString();
    EXPECT_EQ(row(rows, "viewName")->value().toString().toStdString(), numeric->viewName);
    EXPECT_EQ(row(rows, "decimalPlaces")->value().toInt(), numeric->decimalPlaces);

    // Each write goes to a row, while the checks below read the entry and the parameter's own
    // item, so both must have followed.
    row(rows, "viewName")->setValue(QStringLiteral("Line width"));
    row(rows, "toolTip")->setValue(QStringLiteral("How wide a line is laid."));
    row(rows, "decimalPlaces")->setValue(QVariant(3));
    row(rows, "stepSmall")->setValue(QVariant(0.05f));
    EXPECT_EQ(numeric->viewName, "Line width");
    EXPECT_EQ(numeric->toolTip, "How wide a line is laid.");
    EXPECT_EQ(numeric->decimalPlaces, 3);
    EXPECT_FLOAT_EQ(numeric->stepSmall, 0.05f);
    EXPECT_EQ(parameter->viewName(), QStringLiteral("Line width")) << "the row shows its new name at once";
    EXPECT_EQ(parameter->toolTip(), QStringLiteral("How wide a line is laid."));

    // The rows go with the parameter's item.
    const QPointer<PropertyItem> first = rows.front();
    // Deleting a QObject deletes its children, and the QPointer then turns null.
    parameter.reset();
    EXPECT_TRUE(first.isNull());
}

TEST_F(DictionaryEditor, NodesGetRowsAnewAndUnknownParametersNone)
{
    app::BindingTreeDataObject node("Extrusion width", Width, "float", QString(), &dictionary);
    node.initDictionaryEditor();
    const QPointer<PropertyItem> first = node.dictModel().front();
    EXPECT_EQ(node.dictModel().size(), 6);
    // A second call must replace the rows: the count stays at 6 instead of growing to 12.
    node.initDictionaryEditor();
    EXPECT_TRUE(first.isNull()) << "the earlier rows are released";
    EXPECT_EQ(node.dictModel().size(), 6);

    // A name the dictionary lacks, or no owner, has none; nor anything without a factory.
    app::DecimalPropertyItem unknown(nullptr);
    unknown.setName(QStringLiteral("no.such.parameter"));
    EXPECT_TRUE(app::DictionaryEditorHelper::createDictionaryEditorModel(&unknown).isEmpty());
    EXPECT_TRUE(app::DictionaryEditorHelper::createDictionaryEditorModel(nullptr).isEmpty());
    // The node had rows a moment ago, so an empty result here can only come from the missing
    // factory.
    app::DictionaryEditorHelper::setFactory({});
    EXPECT_TRUE(app::DictionaryEditorHelper::createDictionaryEditorModel(&node).isEmpty());
}

} // namespace
} // namespace tarn::test
