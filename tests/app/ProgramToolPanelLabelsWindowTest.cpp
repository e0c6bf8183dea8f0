// The tool panels at the program's first window size: every label, title and button text of each
// tool of the design and Prepare ribbons reads whole (none is cut short with an ellipsis). A value
// a field shows (a choice, a picked object's path) may be cut; its list or tooltip shows it whole.
#include <gtest/gtest.h>

#include <string>

#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>
#include <QStringList>
#include <QTemporaryDir>

#include "app/AppTestSupport.h"
#include "app/DialogWindowSupport.h"
#include "app/ProgramWindowFixture.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/tools/TarnTool.h"
#include "tarnAppCore/tools/ToolApplyMode.h"

namespace tarn::app::toolpanellabels {
namespace {

using test::windowtest::visibleItem;
using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

class ProgramToolPanelLabels : public test::ProgramWindowTest {};

// The visible texts at or below the item that are cut short, as "name: text"; values (".text")
// left out.
void collectCut(QQuickItem* item, QStringList& cut)
{
    if (item == nullptr || !item->isVisible())
        return;
    if (item->inherits("QQuickText") && item->property("truncated").toBool()
        && !item->objectName().endsWith(QStringLiteral(".text")))
        cut << item->objectName() + QStringLiteral(": ") + item->property("text").toString();
    for (QQuickItem* child : item->childItems())
        collectCut(child, cut);
}

TEST_F(ProgramToolPanelLabels, EveryLabelReadsWholeAtTheFirstWindowSize)
{
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    resizeWindow(3 * room.width() / 4, 3 * room.height() / 4);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString box = folder.filePath(QStringLiteral("box.stl"));
    test::writeBoxStl(box.toStdString(), 0, 0, 0, 20, 20, 20);
    ASSERT_TRUE(importFiles({box}));

    QStringList cut;
    int panels = 0;
    for (const PageType::Type page : {PageType::Design, PageType::Prepare}) {
        ASSERT_TRUE(showPage(page));
        app().onSelectAll();
        RibbonModel* ribbon = app().qmlModels().pageNavModel().ribbon(page);
        ASSERT_NE(ribbon, nullptr);
        for (RibbonToolButton* button : ribbon->findChildren<RibbonToolButton*>()) {
            // One-shot commands show no panel (and some of them ask for files).
            if (button->tool() == nullptr || dynamic_cast<EventTool*>(button->tool()) != nullptr)
                continue;
            SCOPED_TRACE(button->objectName().toStdString());
            ribbon->stopActiveTool(ToolApplyMode::Dismiss);
            button->setActive(true, ToolApplyMode::Apply);
            if (!waitUntil([&] { return visibleItem(view().contentItem(), QStringLiteral("toolPanelItems")) != nullptr; },
                           3000))
                continue;
            waitFrames(scene(), 2);
            ++panels;
            QStringList shown;
            collectCut(visibleItem(view().contentItem(), QStringLiteral("toolPanel")), shown);
            for (const QString& text : shown)
                cut << button->objectName() + QStringLiteral(" ") + text;
            if (button->objectName().endsWith(QStringLiteral("GeneralTransformTool")))
                test::windowtest::saveScreenshot(scene(), "tool-panels",
                                                 button->objectName().toStdString() + "-first-size");
        }
        ribbon->stopActiveTool(ToolApplyMode::Dismiss);
        waitFrames(scene());
    }
    EXPECT_GT(panels, 10) << "the tools with panels were shown";
    EXPECT_EQ(cut.join(QLatin1Char('\n')).toStdString(), "");
}

} // namespace
} // namespace tarn::app::toolpanellabels
