#pragma once

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QString>

#include "app/AppTestSupport.h"
#include "app/ProgramWindowFixture.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/TreeViewItem.h"
#include "tarnAppCore/qmlModels/TreeViewModel.h"

namespace tarn::test {

// The window suites of the models' names in the project tree: rows found by the text they show,
// the models on the trays, and the names that more than one of their rows shows.
class ProgramCopyNamesWindowTest : public ProgramWindowTest {
protected:
    static QString rowName(const QString& shown) { return QStringLiteral("projectTreeView.") + shown; }

    app::PrepareProject& prepare() { return services().prepareProject(); }
    // A click on the row that shows the text; whether it showed.
    bool clickRow(const QString& shown)
    {
        if (!windowtest::waitUntil([&] { return app::windowtest::itemVisible(view(), rowName(shown)); }, 10000)) {
            ADD_FAILURE() << "no row shows \"" << shown.toStdString() << "\"";
            return false;
        }
        app::windowtest::clickItem(view(), rowName(shown));
        windowtest::waitFrames(scene());
        return true;
    }
    // The models on the trays: the Prepare page's references, also those taken off their tray.
    std::vector<app::ProjectObject*> modelsOnTrays()
    {
        std::vector<app::ProjectObject*> models;
        prepare().for_each([&](app::ProjectObject* object) {
            if (object->objectType() == app::ProjectObjectType::Reference)
                models.push_back(object);
        });
        return models;
    }
    // The names that more than one row of the trays shows, and the models that show no row; empty
    // when every model has a row of a name of its own.
    std::string rowFaults()
    {
        app::TreeViewModel* tree = app().qmlModels().treeViewModel();
        if (tree == nullptr)
            return "no tree";
        std::map<std::string, int> names;
        std::string faults;
        for (app::ProjectObject* model : modelsOnTrays()) {
            app::TreeViewItem* row = tree->findByPtr(model);
            if (row == nullptr) {
                faults += model->name() + " has no row\n";
                continue;
            }
            if (++names[row->name().toStdString()] == 2)
                faults += "two rows are named \"" + row->name().toStdString() + "\"\n";
        }
        return faults;
    }
    void screenshot(const std::string& name) { windowtest::saveScreenshot(scene(), "copy-names", name); }
};

} // namespace tarn::test
