#pragma once

#include <vector>

#include <QQuickItem>
#include <QString>

#include "app/ProgramOverridesWindowTest.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::test {

// The window tests of where the keyboard is and what the scene's keys then do, with the box the
// override tests import on the Prepare page.
class SceneKeysWindowTest : public ProgramOverridesWindowTest {
protected:
    // The item with the keyboard as "objectName/class"; "none" without one.
    QString focusName()
    {
        QQuickItem* item = view().activeFocusItem();
        return item != nullptr
            ? item->objectName() + QLatin1Char('/') + QString::fromLatin1(item->metaObject()->className())
            : QStringLiteral("none");
    }
    bool sceneHasTheKeyboard() { return view().activeFocusItem() == view().graphicsLayer(); }
    // The tray models that are not taken off.
    std::vector<app::ProjectObject*> boxes()
    {
        std::vector<app::ProjectObject*> found;
        services().prepareProject().for_each([&found](app::ProjectObject* object) {
            if (object->objectType() == app::ProjectObjectType::Reference && !object->hasRemovedFlag())
                found.push_back(object);
        });
        return found;
    }
    // The box alone chosen (with the tray a selection is not deletable) and the keyboard on the 3D view.
    void chooseTheBoxInTheScene()
    {
        app().onDeselectAll();
        for (app::ProjectObject* box : boxes())
            box->setSelected(true);
        app().setActiveFocus();
        windowtest::waitFrames(scene());
    }
};

} // namespace tarn::test
