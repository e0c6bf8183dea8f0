#pragma once

#include <QAbstractListModel>

namespace tarn::app {

// The model of a tool's panel as the ribbon publishes it. The panel's property items live in the
// property item list model; until a tool is built on it, a tool's panel model is this list, named
// by the tool's id, which holds no items (role 257 "itemRole" like every list model).
class ToolPropertiesModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit ToolPropertiesModel(QObject* parent) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& = QModelIndex()) const override { return 0; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    QHash<int, QByteArray> roleNames() const override { return {{Qt::UserRole + 1, QByteArrayLiteral("itemRole")}}; }
};

} // namespace tarn::app
