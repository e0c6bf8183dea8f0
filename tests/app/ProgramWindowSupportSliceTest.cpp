// Slicing 3DBenchy with "Generate support" on in the Easy strategy, as a person does from the
// Prepare page: the slice starts without a question about how its many support parts are sliced.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app::supportslice {
namespace {

using test::windowtest::waitUntil;

class ProgramWindowSupportSlice : public test::ProgramWindowTest {};

TEST_F(ProgramWindowSupportSlice, TheSliceWithSupportStartsWithoutAQuestion)
{
    ASSERT_TRUE(showPage(PageType::Prepare));
    ASSERT_TRUE(importBenchy());
    const QString toggle = QStringLiteral("switch_Support");
    ASSERT_TRUE(test::windowtest::clickWhenSettled(scene(), toggle));
    QQuickItem* item = view().findQmlItem(toggle, nullptr);
    ASSERT_NE(item, nullptr);
    // The strategy's support is switched off again whatever the test's end.
    struct Restore {
        ApplicationView& view;
        QQuickItem* item;
        ~Restore()
        {
            if (item->property("checked").toBool())
                windowtest::clickItem(view, QStringLiteral("switch_Support"));
        }
    } restore{view(), item};
    ASSERT_TRUE(waitUntil([&] { return item->property("checked").toBool(); }, 5000));

    int questions = 0;
    const QMetaObject::Connection asked =
        QObject::connect(&app().messagePopup(), &ModalPopupBase::showPopupChanged, &app(), [&](bool shown) {
            if (!shown)
                return;
            ++questions;
            test::windowtest::saveScreenshot(scene(), "window2", "support-slice-question");
            app().messagePopup().setReturnCode(2);
        });
    AsyncTaskProgressBar& progress = app().asyncTaskManager().progressBar();
    windowtest::clickItem(view(), QStringLiteral("sliceButton"));
    // Its layers are being cut: the check of the support parts lies behind it.
    EXPECT_TRUE(waitUntil([&] { return progress.message().contains(QStringLiteral("Slicing on")) || questions > 0; },
                          240000));
    test::windowtest::saveScreenshot(scene(), "window2", "support-slice-started");
    QObject::disconnect(asked);
    EXPECT_EQ(questions, 0);
    if (progress.showProgress())
        test::windowtest::clickWhenSettled(scene(), QStringLiteral("progressPopupButton"));
    EXPECT_TRUE(waitUntil([&] { return app().asyncTaskManager().taskCount() == 0; }, 120000));
}

} // namespace
} // namespace tarn::app::supportslice
