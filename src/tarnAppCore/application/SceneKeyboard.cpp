/*
 * Settles keyboard focus after a press by walking up the parents of the pressed item, looking for
 * the scene layer or for a marking property on the way.
 */
#include "tarnAppCore/application/SceneKeyboard.h"

#include <QQuickItem>

#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/FieldEditingEnd.h"

namespace tarn::app {

namespace scenekeyboard {

bool actsOnScene(const QQuickItem* item, const QQuickItem* layer)
{
    for (; item != nullptr; item = item->parentItem())
        if (item == layer || item->property(ApplicationView::ActsOnSceneProperty).toBool())
            return true;
    return false;
}

namespace {

bool takesNoKeyboard(const QQuickItem* item)
{
    for (; item != nullptr; item = item->parentItem())
        if (item->property(TakesNoKeyboardProperty).toBool())
            return true;
    return false;
}

} // namespace

void afterPress(ApplicationView& view, const QQuickItem* taker)
{
    QQuickItem* layer = view.graphicsLayer();
    if (layer == nullptr)
        return;
    const QQuickItem* focused = view.activeFocusItem();
    if (actsOnScene(taker, layer)) {
        // No focused item counts as no text being edited, so the layer then takes the keyboard.
        if (focused != layer && (focused == nullptr || !editsText(*focused)))
            layer->forceActiveFocus(Qt::MouseFocusReason);
        return;
    }
    // Only the layer loses focus here, so a field the press has just focused keeps it; a null
    // taker matches neither walk and gets here too.
    if (focused == layer && !takesNoKeyboard(taker))
        view.giveKeyboardToWindow();
}

} // namespace scenekeyboard

} // namespace tarn::app
