/*
 * Keeps a settings row's selected flag and emits selectedChanged only on a real change, so a
 * repeated value stays silent.
 */
#include "tarnAppCore/settingsPages/SettingsDataObject.h"

namespace tarn::app {

SettingsDataObject::SettingsDataObject(const std::string& name, QObject* parent)
    : TreeDataObjectBase(name, QString(), parent)
{
}

void SettingsDataObject::setSelected(bool selected)
{
    if (mSelected == selected)
        return;
    mSelected = selected;
    Q_EMIT selectedChanged(selected);
}

} // namespace tarn::app
