#pragma once

#include <string>

#include <QString>

#include "tarnAppCore/qmlModels/RibbonToolButton.h"

namespace tarn::app {

// The texts of a tool's ribbon button.
struct ToolButtonTexts {
    const char* viewName;
    const char* tooltip;
    const char* icon;
    const char* itemName;
    const char* category;
};

// Every tool item is made the same way: the button, then its tool (made by `make` with the button
// as parent), which builds its panel; `prepare` sees the tool before the button takes it; then the
// button's texts, icon, object name (the id), item name, category and pinned state.
template <typename Make, typename Prepare>
RibbonToolButton* makeToolButton(QObject& parent, const std::string& id, const ToolButtonTexts& texts, Make make,
                                 Prepare prepare)
{
    auto* button = new RibbonToolButton(parent);
    auto* tool = make(static_cast<QObject*>(button));
    tool->createPropertyItems();
    prepare(*tool);
    button->setTool(tool);
    button->setViewName(QString::fromUtf8(texts.viewName));
    button->setTooltip(QString::fromUtf8(texts.tooltip));
    button->setIcon(QString::fromUtf8(texts.icon));
    button->setObjectName(QString::fromStdString(id));
    button->ribbonItem().setName(QString::fromUtf8(texts.itemName));
    button->ribbonItem().setCategory(QString::fromUtf8(texts.category));
    button->ribbonItem().setPinned(true);
    return button;
}

template <typename Make>
RibbonToolButton* makeToolButton(QObject& parent, const std::string& id, const ToolButtonTexts& texts, Make make)
{
    return makeToolButton(parent, id, texts, make, [](auto&) {});
}

} // namespace tarn::app
