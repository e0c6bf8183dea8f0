/*
 * Drives a two-file import through the program window and answers its unit question with real
 * mouse clicks. The popup handler is installed before the import starts, because the question
 * comes up while the import is running. Handler and steps write what they see into one shared
 * struct, and the expectations read it once the steps have ended.
 */
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTemporaryDir>

#include "tarnAppCore/application/AppFileOperations.h"
#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/tasks/GridItemList.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app {
namespace {

using test::windowtest::waitUntil;
using windowtest::clickItem;
using windowtest::itemVisible;

class ProgramWindowUnitGrid : public test::ProgramWindowTest {};

// Two models 2 units wide in one import: the unit question lists both as rows of a grid whose
// third cells are choice items. Choosing "inch" in the first row's combo box by mouse and pressing
// OK scales that model by 25.4; the second keeps "mm".
TEST_F(ProgramWindowUnitGrid, TheUnitQuestionIsAGridOfChoiceCells)
{
    // The folder and both files are deleted when this object goes out of scope, so it has to
    // outlive the import.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString inches = folder.filePath(QStringLiteral("inches.stl"));
    const QString kept = folder.filePath(QStringLiteral("kept.stl"));
    test::writeBoxStl(inches.toStdString(), 0, 0, 0, 2, 1, 1);
    test::writeBoxStl(kept.toStdString(), 0, 0, 0, 2, 1, 1);
    struct {
        int propertyCells = 0;
        bool comboShown = false;
        bool entryShown = false;
        QString chosen;
        QString other;
        QImage picture;
        glm::vec3 inchesSize{0.0f};
        glm::vec3 keptSize{0.0f};
        int models = 0;
    } seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        windowtest::onEveryPopup(app, [&] {
            // Any other popup gets return code 0 and is left alone, so the clicks below only run
            // on the unit question.
            if (app.messagePopup().params().title() != QStringLiteral("Model scaling")) {
                app.messagePopup().setReturnCode(0);
                return;
            }
            // The count adds up across calls: handling the question twice would give 4 and fail
            // the check for 2.
            if (const GridItemList* grid = app.messagePopup().params().items())
                for (GridItem* cell : grid->items())
                    seen.propertyCells += cell->propertyItem() != nullptr ? 1 : 0;
            seen.comboShown = itemVisible(view, QStringLiteral("comboBox_ModelUnit0"));
            const QString entry = QStringLiteral("comboBox_ModelUnit0.entry5");
            clickItem(view, QStringLiteral("comboBox_ModelUnit0"));
            // The entry has to be visible before it can be clicked. Visibility is read again after
            // the wait, so a timeout shows up as a failed expectation.
            waitUntil([&] { return itemVisible(view, entry); }, 5000);
            seen.entryShown = itemVisible(view, entry);
            clickItem(view, entry);
            // The list closes with the choice.
            waitUntil([&] { return !itemVisible(view, entry); }, 5000);
            if (const GridItemList* grid = app.messagePopup().params().items()) {
                // Cells are numbered row by row, three to a row, so the third cell of row r is 3 *
                // r + 2: 2 for the first model, 5 for the second.
                seen.chosen = grid->at(2)->propertyItem<ChoicesPropertyItem>()->currentText();
                seen.other = grid->at(5)->propertyItem<ChoicesPropertyItem>()->currentText();
            }
            // Taken before OK is clicked, while the question is still on screen.
            seen.picture = view.grabWindow();
            test::saveScreenshot(seen.picture, "items/unit-grid.png");
            clickItem(view, QStringLiteral("messagePopupButton0"));
        });
        const auto models = [&app] {
            int count = 0;
            for (const ProjectObject* object : app.services().designProject().flatten())
                count += object->objectType() == ProjectObjectType::Object ? 1 : 0;
            return count;
        };
        importFiles({inches, kept});
        // The model count alone is not enough: the sizes are read only once no import is pending
        // and the popup has gone.
        waitUntil([&] {
            return models() == 2 && app.fileOperations().pendingImports().empty() && !app.messagePopup().showPopup();
        }, 60000);
        seen.models = models();
        for (const ProjectObject* object : app.services().designProject().flatten()) {
            if (object->objectType() != ProjectObjectType::Object)
                continue;
            // Maximum minus minimum gives the extent, so it does not matter where the import
            // placed the model.
            const auto box = object->absoluteBoundingBox(0);
            (object->name() == "inches" ? seen.inchesSize : seen.keptSize) = box.max - box.min;
        }
    });
    EXPECT_EQ(seen.propertyCells, 2) << "one choice cell per row";
    EXPECT_TRUE(seen.comboShown);
    EXPECT_TRUE(seen.entryShown) << "the combo's list opened";
    EXPECT_EQ(seen.chosen, QStringLiteral("inch"));
    EXPECT_EQ(seen.other, QStringLiteral("mm"));
    // Stops here without both models, as a size never filled in is still zero.
    ASSERT_EQ(seen.models, 2);
    // The box is 2 x 1 x 1, so inches give 2 * 25.4 = 50.8 along x and 25.4 along y.
    EXPECT_NEAR(seen.inchesSize.x, 2 * 25.4f, 1e-3f);
    EXPECT_NEAR(seen.inchesSize.y, 25.4f, 1e-3f);
    EXPECT_NEAR(seen.keptSize.x, 2.0f, 1e-4f);
    EXPECT_NEAR(seen.keptSize.z, 1.0f, 1e-4f);
    EXPECT_GT(test::distinctColours(seen.picture), 4);
}

} // namespace
} // namespace tarn::app
