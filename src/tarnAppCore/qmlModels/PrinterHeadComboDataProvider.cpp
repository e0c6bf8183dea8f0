/*
 * Fills the head combo and turns a chosen entry back into a head number. The list holds two fixed
 * entries, then the heads of the active printer, then the heads that selected objects use but the
 * printer lacks. The fixed entries must stay first, because selectedItemForProjectObjects picks
 * them by position. Labels count heads from 1, while setting names hold the stored number, which
 * counts from 0.
 */
#include <charconv>
#include <set>

#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/qmlModels/ComboDataProviders.h"
#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::app {

PrinterHeadComboDataProvider::PrinterHeadComboDataProvider(ApplicationServices& services)
    : ComboModelDataProvider(services)
{
    PrinterHeadComboDataProvider::regenerateItems();
}

void PrinterHeadComboDataProvider::regenerateItems()
{
    startItems();
    append(new ContextMenuComboItem(ContextMenuComboItem::ItemHiddenValue, "Different printers", "Different printers",
                                    QColor(0, 0, 0, 0), UIProjectObjectIconType::Icon_none));
    append(new ContextMenuComboItem(ContextMenuComboItem::ItemFactory, "Strategy Controlled", "-1", QColor(0, 0, 0, 0),
                                    UIProjectObjectIconType::Icon_none));
    // Stays 0 without settings or an active printer, so any head number an object has then counts
    // as missing.
    std::size_t headCount = 0;
    const AppSettings* settings = services().settings();
    if (settings != nullptr && settings->printers.hasActSetting()) {
        const auto& heads = settings->printers.getActSetting().heads;
        headCount = heads.size();
        for (std::size_t i = 0; i < heads.size(); ++i)
            append(new ContextMenuComboItem(ContextMenuComboItem::ItemFactory, "Head#" + std::to_string(i + 1),
                                            std::to_string(i), entryColor(heads[i].filament.color),
                                            UIProjectObjectIconType::Icon_printerHead));
    }
    // The heads selected objects use that the printer lacks, each once in ascending order.
    std::set<int> missing;
    if (const ProjectBase* project = services().project())
        for (const ProjectObject* object : project->selection(AllKinds))
            if (object->head() >= 0 && static_cast<std::size_t>(object->head()) >= headCount)
                missing.insert(object->head());
    // If the printer has two heads and the selected objects use 1, 4 and 4, this adds one entry,
    // "Unavailable Head#5" with setting name "4".
    for (int head : missing)
        append(new ContextMenuComboItem(ContextMenuComboItem::ItemHiddenValue,
                                        "Unavailable Head#" + std::to_string(head + 1), std::to_string(head),
                                        QColor(255, 0, 0), UIProjectObjectIconType::Icon_printerHead));
    finishItems();
}

ContextMenuComboItem* PrinterHeadComboDataProvider::selectedItemForProjectObjects(const ProjectObjectSet& objects)
{
    if (items().empty())
        throw std::logic_error("Item not found in comboItems");
    if (objects.empty())
        return items()[0];
    const int first = (*objects.begin())->head();
    for (ProjectObject* object : objects)
        if (object->head() != first)
            return items()[1];
    // All objects agree here, and the number as text is the setting name: -1 looks up "Strategy
    // Controlled" and 1 looks up "Head#2".
    return itemOrNotSet(QString::number(first));
}

void PrinterHeadComboDataProvider::apply(const ProjectObjectSet& objects, const std::string& settingName)
{
    // A setting name without an entry skips the parsing and is applied as -1, the
    // strategy-controlled value.
    int head = -1;
    if (itemBySettingName(QString::fromStdString(settingName)) != nullptr) {
        const char* begin = settingName.data();
        const char* end = begin + settingName.size();
        const auto [last, error] = std::from_chars(begin, end, head);
        // The whole name must be a number. "Different printers" fails to parse, so choosing it
        // changes no object and records no undo step.
        if (settingName.empty() || error != std::errc() || last != end)
            return;
    }
    SequenceIdHandler& registry = services().sequenceIdHandler();
    // The recorder runs the lambda before it returns, so capturing the locals by reference is
    // sound.
    recordObjectLookChange(services(), ObjectLookUndoOperation::Field::Head, objects,
                           QStringLiteral("Object(s) head change"), [&] { registry.applyHead(objects, head); });
}

void PrinterHeadComboDataProvider::addItem(float, float, float) {}

} // namespace tarn::app
