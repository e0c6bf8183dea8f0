// Models that arrive on a tray after a slice, as a person brings them: files imported on the
// Prepare page and on the Design page, onto the chosen tray; Control+A, Control+C and Control+V of
// the tray's models; nine pastes of a box on the Design page. The slice ended the tray's packing, so
// every model there stays where it is and each arrival finds free room of the bed: the tray prints
// every model apart, or the program names those that lie beside the bed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "app/AppTestSupport.h"
#include "app/ProgramWindowFixture.h"
#include "app/TrayPrintSupport.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ManuHelper.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app::trayarrivalswindow {
namespace {

using test::windowtest::printedModelsOn;
using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

class ProgramTrayArrivals : public test::ProgramWindowTest {
protected:
    PrepareProject& prepare() { return services().prepareProject(); }
    PrinterObject& tray() { return *prepare().defaultPrinter(); }
    std::string printFaults() { return test::windowtest::printFaults(prepare()); }
    void screenshot(const std::string& name) { test::windowtest::saveScreenshot(scene(), "tray-arrivals", name); }

    // A box of that edge written as a file of the test's folder.
    QString boxFile(const char* name, float edge)
    {
        const QString file = mFolder.filePath(QString::fromLatin1(name) + QStringLiteral(".stl"));
        test::writeBoxStl(file.toStdString(), 0, 0, 0, edge, edge, 10);
        return file;
    }
    // The box imported and sliced, the Prepare page shown again: the tray no longer packs. An edge
    // of 0 is a fifth of the bed's width.
    bool slicedBox(float edge)
    {
        resizeWindow(1280, 900);
        if (edge == 0.0f) {
            const AABBox3T<float> bed = tray().packingArea();
            edge = (bed.max.x - bed.min.x) / 5.0f;
        }
        if (!mFolder.isValid() || !importFiles({boxFile("box", edge)}))
            return false;
        if (!windowtest::sliceFromPreparePage(app(), view()) || !showPage(PageType::Prepare))
            return false;
        closeToolPanel();
        // Every message from here on is kept and answered with its first button.
        windowtest::onEveryPopup(app(), [this] {
            mShown.push_back(app().messagePopup().params().message().toStdString());
            windowtest::clickItem(view(), QStringLiteral("messagePopupButton0"));
        });
        return !tray().autoPacking();
    }
    // A click on the model's row in the project tree, which gives the 3D view the keyboard.
    bool clickRow(const ProjectObject& object)
    {
        QQuickItem* row = nullptr;
        if (!waitUntil([&] { return (row = shownTreeRow(object)) != nullptr; }, 10000)) {
            ADD_FAILURE() << "no tree row of " << object.name();
            return false;
        }
        QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier,
                          row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
        waitFrames(scene());
        return true;
    }
    // The Prepare page after the steps, settled; the last look from the camera's home.
    void lookAtThePreparePage(const std::string& name, bool fromHome = false)
    {
        ASSERT_TRUE(showPage(PageType::Prepare));
        windowtest::waitUntilIdle(app());
        if (fromHome)
            app().onHomePressed();
        screenshot(name);
    }

    QTemporaryDir mFolder;
    std::vector<std::string> mShown;
};

// After a slice: two files imported on the Prepare page and one on the Design page, then Control+A,
// Control+C and Control+V on the Prepare page: every model prints apart on the bed, the box that
// was there stays where it was, and nothing needs to be said. An import with the second tray
// chosen goes there.
TEST_F(ProgramTrayArrivals, ModelsArrivingOnASlicedTrayPrintApart)
{
    ASSERT_TRUE(slicedBox(30.0f));
    ProjectObject* box = printedModelsOn(tray()).front();
    const glm::vec3 place = box->absoluteTransform().translation();

    ASSERT_TRUE(importFilesApart({boxFile("box2", 20.0f), boxFile("box3", 20.0f)}));
    lookAtThePreparePage("imported-on-the-prepare-page");
    EXPECT_EQ(printedModelsOn(tray()).size(), 3u);
    EXPECT_EQ(printFaults(), "") << "after the import on the Prepare page";

    ASSERT_TRUE(showPage(PageType::Design));
    ASSERT_TRUE(importFiles({boxFile("box4", 20.0f)}));
    lookAtThePreparePage("imported-on-the-design-page");
    EXPECT_EQ(printedModelsOn(tray()).size(), 4u);
    EXPECT_EQ(printFaults(), "") << "after the import on the Design page";

    closeToolPanel();
    ASSERT_TRUE(clickRow(*box));
    QTest::keyClick(&view(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&view(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return printedModelsOn(tray()).size() == 8; }, 10000))
        << printedModelsOn(tray()).size() << " models after Control+A, Control+C and Control+V";
    lookAtThePreparePage("all-pasted");
    EXPECT_EQ(printFaults(), "") << "after Control+A, Control+C and Control+V";
    EXPECT_EQ(box->absoluteTransform().translation(), place) << "the sliced box moved";
    EXPECT_FALSE(tray().autoPacking());
    EXPECT_TRUE(mShown.empty()) << "said: " << (mShown.empty() ? "" : mShown.front());

    // A second tray, chosen by a click on its row: the import lands there.
    app().onDeselectAll();
    ASSERT_TRUE(test::windowtest::clickShown(view(), QStringLiteral("Prepare.AddTrayTool")));
    ASSERT_TRUE(waitUntil([&] { return prepare().printers().size() == 2; }, 15000));
    windowtest::waitUntilIdle(app());
    PrinterObject* second = prepare().printers().back();
    ASSERT_TRUE(clickRow(*second));
    ASSERT_TRUE(importFiles({boxFile("box5", 20.0f)}));
    lookAtThePreparePage("imported-onto-the-second-tray", true);
    ProjectObject* fifth = services().designProject().findInSubTree("box5");
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(ManuHelper::findAllReferencesTo(*second, *fifth).size(), 1u) << "the import went to another tray";
    EXPECT_EQ(ManuHelper::findAllReferencesTo(tray(), *fifth).size(), 0u);
    EXPECT_EQ(printFaults(), "");
}

// After a slice, nine pastes of a box a fifth of the bed wide on the Design page, which lays the
// copies out around it wider than the bed: every model of the tray lies on its bed apart from the
// others, or a message names each one that does not.
TEST_F(ProgramTrayArrivals, NineDesignPastesAfterASliceStayOnTheBedOrAreNamed)
{
    ASSERT_TRUE(slicedBox(0.0f));
    ASSERT_TRUE(showPage(PageType::Design));
    closeToolPanel();
    ProjectObject* box = services().designProject().findInSubTree("box");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(clickRow(*box));
    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(&view(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return designPageModels().size() == 10; }, 20000))
        << designPageModels().size() << " models after nine pastes";
    lookAtThePreparePage("nine-design-pastes", true);
    EXPECT_EQ(printedModelsOn(tray()).size(), 10u);
    std::string said;
    for (const std::string& message : mShown)
        said += message + "\n";
    for (const ProjectObject* outside : tray().objectsOutsidePrintableVolume())
        EXPECT_NE(said.find(outside->name()), std::string::npos) << outside->name() << " lies beside the bed unnamed";
    EXPECT_EQ(test::windowtest::overlapsAmong(test::windowtest::printedFootprints(tray())), "");
    EXPECT_LE(mShown.size(), 1u) << "told more than once";
}

} // namespace
} // namespace tarn::app::trayarrivalswindow
