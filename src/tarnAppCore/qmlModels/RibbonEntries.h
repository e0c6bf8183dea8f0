#pragma once

#include <QVariant>

#include "tarnAppCore/qmlModels/MenuCheckboxItem.h"
#include "tarnAppCore/qmlModels/RibbonItem.h"

namespace tarn::app {

// A plain ribbon button: clicked() only.
class RibbonButton : public MenuItem, public RibbonItemWrapper {
    Q_OBJECT
    Q_PROPERTY(QVariant ribbonItem READ ribbonItemVar CONSTANT)

public:
    explicit RibbonButton(QObject& parent)
        : MenuItem(parent, MenuItemType::MenuItem_RibbonButton), RibbonItemWrapper(parent)
    {
    }
    QVariant ribbonItemVar() const { return QVariant::fromValue(static_cast<QObject*>(&ribbonItem())); }
};

// A ribbon check box: a click toggles it.
class RibbonCheckbox : public MenuCheckboxItem, public RibbonItemWrapper {
    Q_OBJECT
    Q_PROPERTY(QVariant ribbonItem READ ribbonItemVar CONSTANT)

public:
    explicit RibbonCheckbox(QObject& parent)
        : MenuCheckboxItem(parent, MenuItemType::MenuItem_RibbonCheckbox, true), RibbonItemWrapper(parent)
    {
    }
    QVariant ribbonItemVar() const { return QVariant::fromValue(static_cast<QObject*>(&ribbonItem())); }
};

// A ribbon radio button: exclusive within its own group, never cleared by a click.
class RibbonRadioButton : public MenuRadioButtonItem, public RibbonItemWrapper {
    Q_OBJECT
    Q_PROPERTY(QVariant ribbonItem READ ribbonItemVar CONSTANT)

public:
    explicit RibbonRadioButton(QObject& parent)
        : MenuRadioButtonItem(parent, MenuItemType::MenuItem_RibbonRadioButton, false), RibbonItemWrapper(parent)
    {
    }
    QVariant ribbonItemVar() const { return QVariant::fromValue(static_cast<QObject*>(&ribbonItem())); }
};

} // namespace tarn::app
