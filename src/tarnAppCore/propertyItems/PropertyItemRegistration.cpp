/*
 * Makes the item kinds and the PropertyItem type known to QML as names that can be used but not
 * instantiated; trying to create one gives the message registered with it.
 */
#include "tarnAppCore/propertyItems/PropertyItemRegistration.h"

#include <QQmlEngine>

#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemType.h"

namespace tarn::app {

void registerPropertyItemQmlTypes()
{
    qRegisterMetaType<PropertyItem*>("PropertyItem*");
    // The enums belong to a namespace, so its meta-object is registered where a class would
    // otherwise stand.
    qmlRegisterUncreatableMetaObject(PropertyItemTypes::staticMetaObject, "tarn.app.PropertyItemTypes", 1, 0,
        "PropertyItemTypes", QStringLiteral("Error: enums only"));
    qmlRegisterUncreatableType<PropertyItem>(
        "PropertyItems", 1, 0, "PropertyItem", QStringLiteral("Property items are made by the program"));
}

} // namespace tarn::app
