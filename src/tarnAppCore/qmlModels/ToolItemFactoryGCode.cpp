// The G-code page's ribbon items.
#include <iterator>

#include <QString>

#include "tarnAppCore/qmlModels/RibbonEntries.h"
#include "tarnAppCore/qmlModels/ToolItemFactory.h"

namespace tarn::app::ToolItemFactory {

namespace {

// The texts of one item as borrowed UTF-8 pointers. Nothing is copied here, so the characters have
// to live until made() has turned them into QStrings.
struct Texts {
    const char* viewName;
    const char* tooltip;
    const char* icon;
    // Used twice by made(): as the QObject name and as the ribbon item's name.
    const char* name;
    const char* category;
};

// Creates an item of the requested type with the given parent and fills it from the texts. It fits
// item classes that can be constructed from the parent reference and offer these setters and
// ribbonItem().
template <typename Item>
Item* made(QObject& parent, const Texts& texts)
{
    auto* item = new Item(parent);
    item->setViewName(QString::fromUtf8(texts.viewName));
    item->setTooltip(QString::fromUtf8(texts.tooltip));
    item->setIcon(QString::fromUtf8(texts.icon));
    item->setObjectName(QString::fromUtf8(texts.name));
    item->ribbonItem().setName(QString::fromUtf8(texts.name));
    item->ribbonItem().setCategory(QString::fromUtf8(texts.category));
    item->ribbonItem().setPinned(true);
    return item;
}

// In the order of the data types.
constexpr Texts ColoringTexts[] = {
    {"Segment type", "Coloring by segment type", "svg/segment_type.svg", "GCodeColorsSegmentType", "Coloring"},
    {"Extrusion width", "Coloring by extrusion width", "svg/extrusion_width.svg", "GCodeColorsExtrusionWidth", "Coloring"},
    {"Extrusion thickness", "Coloring by layer thickness", "svg/extrusion_thickness.svg", "GCodeColorsExtrusionThickness",
     "Coloring"},
    {"Speed", "Coloring by speed", "svg/feed_rate.svg", "GCodeColorsSpeed", "Coloring"},
    {"Extrusion Rate", "Coloring by extrusion Rate", "svg/extrusion_rate.svg", "GCodeColorsExtrusionRate", "Coloring"},
    {"Fan Speed", "Coloring by fan Speed", "svg/fan_speed.svg", "GCodeColorsFan", "Coloring"},
    {"Temperature", "Coloring by printing Temperature", "svg/temperature.svg", "GCodeColorsTemperature", "Coloring"},
    {"Head", "Coloring by head", "svg/head.svg", "GCodeColorsHead", "Coloring"},
};

} // namespace

// The braces build a temporary Texts in field order: view name, tooltip, icon, name, category. All
// of them are plain character pointers, so a swapped pair still compiles.
RibbonCheckbox* GCodeDisplayTypeToolItem(QObject& parent)
{
    return made<RibbonCheckbox>(parent, {"Show top layer only", "Toggle SLS/FDM shading", "svg/show_top_layer_only.svg",
                                         "GCodeDisplayType", "Display"});
}

RibbonCheckbox* GCodeShowOutlinesToolItem(QObject& parent)
{
    return made<RibbonCheckbox>(
        parent, {"Show model outlines", "Show outlines", "svg/show_model_outlines.svg", "GCodeOutlines", "Display"});
}

RibbonButton* GCodeRoundedToolItem(QObject& parent)
{
    return made<RibbonButton>(parent, {"G-Code Top Roundness", "Step between G-Code Segment top part roundness and flatness",
                                       "svg/rounded_gcode_0.svg", "GCodeRoundness", "Display"});
}

RibbonButton* GCodeContourToolItem(QObject& parent)
{
    return made<RibbonButton>(parent, {"G-Code Contour", "Change G-Code Segment Contour Style", "svg/gcode_contour_none.svg",
                                       "GCodeContour", "Display"});
}

RibbonCheckbox* GCodeShowTravelsToolItem(QObject& parent)
{
    return made<RibbonCheckbox>(parent,
                                {"Show travels", "Show travel moves", "svg/show_travels.svg", "GCodeShowTravels", "Display"});
}

RibbonCheckbox* GCodeShowLegendToolItem(QObject& parent)
{
    return made<RibbonCheckbox>(parent,
                                {"Show legend", "Show G-code legend", "svg/legend.svg", "GCodeShowLegend", "Info Panels"});
}

RibbonCheckbox* GCodeShowTextToolItem(QObject& parent)
{
    return made<RibbonCheckbox>(parent, {"Show G-code", "Show G-code", "svg/gcode.svg", "GCodeShowText", "Info Panels"});
}

RibbonCheckbox* GCodeShowExtruderStatisticsToolItem(QObject& parent)
{
    return made<RibbonCheckbox>(parent, {"Show extruder statistics", "Show extruder statistics", "svg/nozzle_empty.svg",
                                         "GCodeShowExtruderStatistics", "Info Panels"});
}

RibbonCheckbox* GCodeShowStatisticsToolItem(QObject& parent)
{
    return made<RibbonCheckbox>(parent, {"Show statistics", "Show G-code statistics", "svg/statistics.svg",
                                         "GCodeShowStatistics", "Info Panels"});
}

RibbonCheckbox* GCodeShowLayerPauseToolItem(QObject& parent)
{
    return made<RibbonCheckbox>(parent, {"Show layer pauses", "Show layer pauses", "svg/layer_pause.svg",
                                         "GCodeShowLayerPauses", "Info Panels"});
}

// The enum value is the index into ColoringTexts, so the table has to keep the order of
// slicer::GCodeDataType. Inserting a kind in only one of them shifts the texts of the later kinds.
// Value 3, for instance, gives "Speed".
RibbonRadioButton* GCodeColoringType_enumItem(QObject& parent, slicer::GCodeDataType type)
{
    const auto index = static_cast<std::size_t>(type);
    // Guards the array access: the table holds entries 0 to 7, so 8 or a negative value ends here.
    // The caller still gets a pinned radio button in the category "Coloring", not null, but its
    // object name and item name are empty.
    if (static_cast<int>(type) < 0 || index >= std::size(ColoringTexts))
        return made<RibbonRadioButton>(parent, {"", "", "", "", "Coloring"});
    return made<RibbonRadioButton>(parent, ColoringTexts[index]);
}

// The view name is the bare printer name, while the object name and item name carry a prefix:
// printer "A" gives "GCodePrinterItem_A". Printers of the same name share these names.
RibbonRadioButton* GCodePrinterItem(QObject& parent, const std::string& printerName)
{
    // Kept in a local because the Texts below only borrows its characters; a temporary string
    // inside an earlier statement would leave a dangling pointer.
    const std::string name = "GCodePrinterItem_" + printerName;
    return made<RibbonRadioButton>(
        parent, {printerName.c_str(), "Click to make this printer active", "svg/printer.svg", name.c_str(), "Printers"});
}

} // namespace tarn::app::ToolItemFactory
