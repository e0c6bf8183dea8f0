#pragma once

#include <string>

#include "tarnAppCore/qmlModels/TreeDataObjectBase.h"

namespace tarn::app {

// One row of a settings page's list: a named setting and whether the user has selected it.
class SettingsDataObject : public TreeDataObjectBase {
    Q_OBJECT
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
public:
    SettingsDataObject(const std::string& name, QObject* parent);

    bool selected() const { return mSelected; }
    void setSelected(bool selected);

Q_SIGNALS:
    void selectedChanged(bool selected);

private:
    bool mSelected = false;
};

} // namespace tarn::app
