#include "tarnAppCore/application/SettingsConverterDialog.h"

#include <memory>

#include <QString>
#include <QStringList>

#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/tasks/GridItemList.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"

namespace tarn::app {

const char* const SettingsConverterDialog::Title = "User settings conversion";
const char* const SettingsConverterDialog::Message =
    "Some of your settings need to be re-created from templates.<br>Select the settings you want to be re-created.";

DynamicArray<bool> SettingsConverterDialog::show(const DynamicArray<std::string>& names)
{
    return chosen(ask(names), names.size());
}

SettingsUpgradeQuestion::Answer SettingsConverterDialog::ask(const DynamicArray<std::string>& names)
{
    // One slot per name, made before any binding so that the slots never move; each row's switch
    // writes its own slot.
    const std::size_t count = names.size();
    std::unique_ptr<bool[]> states(new bool[count == 0 ? 1 : count]);
    GridItemList grid(2, 0);
    for (std::size_t i = 0; i < count; ++i) {
        states[i] = true;
        grid.addItem(QString::fromStdString(names[i]).toHtmlEscaped(), UIHAlign_Right);
        auto* box = new BoolPropertyItem();
        box->setName(QStringLiteral("RecreateSetting%1").arg(i));
        box->valueBinding().setTarget(&states[i], std::string());
        // Ticked is where every box starts: no reset is offered for it.
        box->setDefaultValue(true);
        box->setValue(true);
        grid.addItem(box, UIHAlign_Left);
    }
    MessagePopupParams params;
    params.setButtonTexts({QStringLiteral("Keep my settings"), QStringLiteral("Re-create selected only")});
    params.setImportantButtonIndex(RecreateButton);
    params.setItems(&grid);
    Answer answer;
    answer.button = mServices.showGeneralMessagePopup(QString::fromUtf8(Title), QString::fromUtf8(Message), &params);
    // The values are read before the grid lets its cells go.
    for (std::size_t i = 0; i < count; ++i)
        answer.ticked.push_back(states[i]);
    return answer;
}

} // namespace tarn::app
