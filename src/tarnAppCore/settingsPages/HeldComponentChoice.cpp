/*
 * Matches the id against the view names of the entries; the current choice and the default get the
 * same index, -1 for both without a match.
 */
#include "tarnAppCore/settingsPages/HeldComponentChoice.h"

#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumListModel.h"

namespace tarn::app {

void showHeldComponent(ChoicesPropertyItem& selector, const std::string& instanceId)
{
    if (selector.enumListModel()->itemByViewName(instanceId) == nullptr) {
        selector.setCurrentIndex(-1);
        selector.setDefaultValue(-1);
        return;
    }
    selector.setCurrentText(instanceId);
    selector.setDefaultValue(selector.currentIndex());
}

} // namespace tarn::app
