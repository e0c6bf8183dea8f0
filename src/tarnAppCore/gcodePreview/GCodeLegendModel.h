#pragma once

#include <set>
#include <string>
#include <utility>

#include <QAbstractListModel>

#include "tarnAppCore/gcodePreview/GCodeLegendItemFactory.h"

namespace tarn::app {

// The legend panel's rows for the colouring type in use (role 257 "itemRole": the row object),
// with a header and a visibility switch. Each change of the rows is one model reset.
class GCodeLegendModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QString header READ header NOTIFY headerChanged)
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)

public:
    static constexpr int ItemRole = Qt::UserRole + 1;

    explicit GCodeLegendModel(QObject& parent);
    ~GCodeLegendModel() override;

    // The rows of the type for the range, with these colours on the first rows.
    void setLegendType(slicer::GCodeDataType type, float min, float max, const DynamicArray<glm::vec3>& colors);
    // Keeps the rows whose kind is named; an empty set keeps every row.
    void filterItems(const std::set<std::string>& names);
    // Keeps the rows whose kind is named and no other; an empty set keeps none.
    void keepItems(const std::set<std::string>& names);
    // The labels the segment types show from the next rows on.
    void setSegmentTypeLabels(GCodeLegendItemFactory::Labels labels) { mSegmentTypeLabels = std::move(labels); }
    const GCodeLegendItemFactory::Items& items() const { return mItems; }

    const QString& header() const { return mHeader; }
    void setHeader(const QString& header);
    bool visible() const { return mVisible; }
    void setVisible(bool visible);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

Q_SIGNALS:
    void headerChanged(QString header);
    void visibleChanged(bool visible);

private:
    QString mHeader;
    bool mVisible = true;
    GCodeLegendItemFactory::Items mItems;
    GCodeLegendItemFactory::Labels mSegmentTypeLabels;
};

} // namespace tarn::app
