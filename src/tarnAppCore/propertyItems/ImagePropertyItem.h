#pragma once

#include "tarnAppCore/propertyItems/ImageListModel.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"

namespace tarn::app {

// A choice among the SVG images of a folder; the value is the chosen row, which the binding's
// source reads from the item itself.
class ImagePropertyItem : public PropertyItem {
    Q_OBJECT
    Q_PROPERTY(tarn::app::ImageListModel* listModel READ listModel NOTIFY listModelChanged)
public:
    explicit ImagePropertyItem(QObject* parent = nullptr);

    // Lists the images of the path's folder (see ImageListModel::init).
    void setImagesPath(const QString& path);
    ImageListModel* listModel() const { return mListModel; }
    // The model's entry at its selected row, or null.
    const ImageListModel::Entry* selectedItemData() const;

    QVariant value() const override;
    QVariant defaultValue() const override;
    // A changed row is stored, written through the binding and announced.
    void setValue(const QVariant& value) override;
    // Stores the default row, without a signal.
    void setDefaultValue(const QVariant& value) override;
    // The source reads and writes the item's own selected row.
    void initBindingSource() override;

Q_SIGNALS:
    void listModelChanged();

private:
    ImageListModel* mListModel;
    int mSelectedRow = 0;
    int mDefaultRow = 0;
};

} // namespace tarn::app
