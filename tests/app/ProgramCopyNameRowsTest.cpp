// The rows of models' names as a person meets them in the project tree: a copy made while a model
// is taken off its tray.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "app/ProgramCopyNamesFixture.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app::copynamerowswindow {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

class ProgramCopyNameRows : public test::ProgramCopyNamesWindowTest {
protected:
    // A box imported on the Design page, the window large enough for the tree's rows.
    void importBox()
    {
        ASSERT_TRUE(mFolder.isValid());
        const QString file = mFolder.filePath(QStringLiteral("box.stl"));
        test::writeBoxStl(file.toStdString(), 0, 0, 0, 20, 10, 5);
        resizeWindow(1280, 900);
        ASSERT_TRUE(showPage(PageType::Design));
        ASSERT_TRUE(importFiles({file}));
        closeToolPanel();
    }
    // Control+V, waiting until the page holds one more of what is counted; whether it does.
    bool pasteOneMore(const std::function<std::size_t()>& count)
    {
        const std::size_t before = count();
        QTest::keyClick(&view(), Qt::Key_V, Qt::ControlModifier);
        return waitUntil([&] { return count() == before + 1; }, 10000);
    }
    std::size_t trayModelCount() { return modelsOnTrays().size(); }
    std::size_t designModelCount() { return designPageModels().size(); }
    // The model on the trays that shows the name.
    ProjectObject* modelNamed(const std::string& name)
    {
        for (ProjectObject* model : modelsOnTrays())
            if (model->name() == name)
                return model;
        return nullptr;
    }
    QTemporaryDir mFolder;
};

// The Design page's copy of box, "box (1)", taken off the tray by Delete, then box copied on the
// Prepare page: the copy shows a name that the taken-off row does not, and no two rows share a
// name once the model is brought back by its row's icon.
TEST_F(ProgramCopyNameRows, ACopyIsNotNamedAsAModelTakenOffTheTray)
{
    importBox();
    ASSERT_TRUE(clickRow(QStringLiteral("box")));
    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(pasteOneMore([&] { return designModelCount(); })) << "the Design page made no copy";
    ASSERT_TRUE(showPage(PageType::Prepare));
    ASSERT_TRUE(waitUntil([&] { return modelNamed("box (1)") != nullptr; }, 10000))
        << "the Design copy is not on the tray";
    ProjectObject* takenOff = modelNamed("box (1)");
    ASSERT_TRUE(clickRow(QStringLiteral("box (1) *")));
    QTest::keyClick(&view(), Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return takenOff->hasRemovedFlag(); }, 10000)) << "Delete took nothing off the tray";

    ASSERT_TRUE(clickRow(QStringLiteral("box *")));
    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(clickRow(QStringLiteral("Tray #1 [A]")));
    ASSERT_TRUE(pasteOneMore([&] { return trayModelCount(); })) << "Control+V made no copy";
    waitFrames(scene());
    EXPECT_EQ(rowFaults(), "") << "the copy beside the taken-off row";
    screenshot("copy-beside-a-taken-off-model");

    ASSERT_TRUE(clickRow(QStringLiteral("box (1) *.eye")));
    ASSERT_TRUE(waitUntil([&] { return !takenOff->hasRemovedFlag(); }, 10000)) << "the row's icon brought nothing back";
    waitFrames(scene());
    EXPECT_EQ(rowFaults(), "") << "the taken-off model brought back";
    screenshot("taken-off-model-brought-back");
}

} // namespace
} // namespace tarn::app::copynamerowswindow
