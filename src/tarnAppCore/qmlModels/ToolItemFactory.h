#pragma once

#include <string>

#include "slicer/printer/PreviewValues.h"

class QObject;

namespace tarn::app {

class RibbonButton;
class RibbonCheckbox;
class RibbonRadioButton;

// The ribbon items of the G-code page: plain check boxes, buttons and radio buttons that the
// ribbon builder binds to the G-code handler. Each is made with the given parent, pinned, with its
// texts, icon, item name and category.
namespace ToolItemFactory {

RibbonCheckbox* GCodeDisplayTypeToolItem(QObject& parent);
RibbonCheckbox* GCodeShowOutlinesToolItem(QObject& parent);
RibbonButton* GCodeRoundedToolItem(QObject& parent);
RibbonButton* GCodeContourToolItem(QObject& parent);
RibbonCheckbox* GCodeShowTravelsToolItem(QObject& parent);
RibbonCheckbox* GCodeShowLegendToolItem(QObject& parent);
RibbonCheckbox* GCodeShowTextToolItem(QObject& parent);
RibbonCheckbox* GCodeShowExtruderStatisticsToolItem(QObject& parent);
RibbonCheckbox* GCodeShowStatisticsToolItem(QObject& parent);
RibbonCheckbox* GCodeShowLayerPauseToolItem(QObject& parent);
// The colouring item of the type; a type outside the eight kinds gets empty texts.
RibbonRadioButton* GCodeColoringType_enumItem(QObject& parent, slicer::GCodeDataType type);
RibbonRadioButton* GCodePrinterItem(QObject& parent, const std::string& printerName);

} // namespace ToolItemFactory

} // namespace tarn::app
