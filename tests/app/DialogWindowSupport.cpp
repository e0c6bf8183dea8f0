/*
 * Lets tests drive the program's QML window as a user would: it finds visible items by object
 * name, sends them mouse and key events, and answers popups and file dialogs. Clicking and typing
 * both go through waitForShown(), which polls until an item is laid out, and clickOn(), which
 * scrolls it into view first. waitForFrames() then lets the window catch up. The answering objects
 * take effect when constructed and stop when destroyed, so they have to live as long as the
 * dialogs they answer.
 */
#include "app/DialogWindowSupport.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/FileDialog.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::test::windowtest {

// Searches depth first and returns the first match. An invisible item ends the search of its whole
// subtree, so an item of the same name on a hidden page is passed over.
QQuickItem* visibleItem(QQuickItem* item, const QString& name)
{
    if (item == nullptr || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = visibleItem(child, name))
            return found;
    return nullptr;
}

QString visibleTextWith(QQuickItem* item, const QString& words)
{
    if (item == nullptr || !item->isVisible())
        return {};
    const QString text = item->property("text").toString();
    // Only text elements count. A control with a text property of its own is skipped, but its
    // children are still searched.
    if (item->inherits("QQuickText") && text.contains(words))
        return text;
    for (QQuickItem* child : item->childItems())
        if (const QString found = visibleTextWith(child, words); !found.isEmpty())
            return found;
    return {};
}

QQuickItem* waitForShown(app::ApplicationView& view, const QString& name, const QString& within, int milliseconds)
{
    // The window's root holds its content and the overlay where the lists of combo boxes open.
    QQuickItem* root = view.contentItem() != nullptr && view.contentItem()->parentItem() != nullptr
                           ? view.contentItem()->parentItem()
                           : view.contentItem();
    // Holds the result of the latest poll. Both lookups are repeated on each poll, because the
    // item or its container may appear only while waiting; a missing container gives null and the
    // wait goes on.
    QQuickItem* found = nullptr;
    test::waitFor([&] {
        QQuickItem* from = within.isEmpty() ? root : visibleItem(root, within);
        found = visibleItem(from, name);
        return found != nullptr && found->width() > 0;
    }, milliseconds);
    if (found != nullptr)
        waitForFrames(view, 1);
    // The wait may have run out with an item found but still without width, which counts as not
    // shown.
    return found != nullptr && found->width() > 0 ? found : nullptr;
}

bool waitForFrames(QQuickWindow& window, int count)
{
    // The render loop may swap on a thread of its own.
    auto frames = std::make_shared<std::atomic<int>>(0);
    // The direct connection counts on whichever thread emits the signal, hence the atomic. The
    // lambda shares ownership of the counter, so a late swap cannot reach a counter that is gone.
    const QMetaObject::Connection counting = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [frames] { ++*frames; }, Qt::DirectConnection);
    const bool drawn = test::waitFor([&] {
        // An idle window draws nothing, so each poll asks for another frame.
        window.update();
        return *frames >= count;
    }, 20000);
    QObject::disconnect(counting);
    return drawn;
}

void reveal(QQuickItem& item)
{
    for (QQuickItem* parent = item.parentItem(); parent != nullptr; parent = parent->parentItem()) {
        if (!parent->objectName().startsWith(QStringLiteral("settingsParameters_")))
            continue;
        auto* content = parent->property("contentItem").value<QQuickItem*>();
        if (content == nullptr)
            break;
        // Measured in the list's content, the same coordinates as contentY, so the two can be
        // compared directly.
        const qreal y = item.mapToItem(content, QPointF(0, 0)).y();
        const qreal top = parent->property("contentY").toReal();
        // Scrolls only if the item is not wholly in view, and puts it a third of the way down.
        // With a list 300 high and an item at 500, contentY becomes 400 and the item shows at 100.
        if (y < top || y + item.height() > top + parent->height())
            parent->setProperty("contentY", std::max<qreal>(0.0, y - parent->height() / 3));
        break;
    }
    // Runs also when no settings list was found above the item.
    test::scrollIntoView(item);
}

bool clickOn(app::ApplicationView& view, QQuickItem* item)
{
    if (item == nullptr)
        return false;
    // Remembered to tell whether reveal() moved the item; only then is an extra frame needed.
    const QPointF before = item->mapToScene(QPointF(0, 0));
    reveal(*item);
    // A scrolled list is laid out anew before the click finds the item where it is drawn.
    if (item->mapToScene(QPointF(0, 0)) != before)
        waitForFrames(view, 1);
    // Computed after the scrolling, since the earlier position may no longer hold. A true result
    // means the click was sent, not that anything reacted to it.
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseMove(&view, centre);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centre);
    waitForFrames(view, 1);
    return true;
}

bool clickShown(app::ApplicationView& view, const QString& name, const QString& within)
{
    return clickOn(view, waitForShown(view, name, within));
}

bool typeIntoShown(app::ApplicationView& view, const QString& field, const QString& text, const QString& within)
{
    if (!clickShown(view, field, within))
        return false;
    // Selects the old content, so that the typed text replaces it.
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    // Characters go out as Latin-1, so the text has to stay within that set.
    for (const QChar character : text)
        QTest::keyClick(&view, character.toLatin1());
    QTest::keyClick(&view, Qt::Key_Return);
    waitForFrames(view, 1);
    return true;
}

void whenWizardShows(app::TarnApplication& app, std::function<void()> steps)
{
    // The handler has to disconnect itself, yet its connection exists only once connect() has
    // returned; the shared holder bridges that.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(app.settingsWizard(), &app::ModalPopupBase::showPopupChanged, &app,
                                   [&app, connection, steps](bool shown) {
                                       if (!shown)
                                           return;
                                       // Disconnected at the first showing, so the steps run once
                                       // even if the wizard opens again.
                                       QObject::disconnect(*connection);
                                       // Deferred to the event loop, so the steps start after the
                                       // signal's other receivers have run.
                                       QTimer::singleShot(0, &app, steps);
                                   });
}

PopupAnswers::PopupAnswers(app::TarnApplication& app, Answer answer) : mApp(app), mAnswer(std::move(answer))
{
    // mGuard is the context of both the connection and the timer, so a pending answer is dropped
    // when this object goes.
    mConnection = QObject::connect(&app.messagePopup(), &app::ModalPopupBase::showPopupChanged, &mGuard,
                                   [this](bool shown) {
                                       if (!shown)
                                           return;
                                       const app::MessagePopupParams& params = mApp.messagePopup().params();
                                       // Titles and messages are added in pairs; messageOf()
                                       // relies on equal indices.
                                       mTitles.push_back(params.title());
                                       mMessages.push_back(params.message());
                                       // Answered from the popup's own event loop, once it is
                                       // laid out and drawn.
                                       QTimer::singleShot(0, &mGuard, [this] {
                                           test::waitFor([this] {
                                               return !mApp.messagePopup().showPopup() ||
                                                      app::windowtest::popupLaidOut(mApp);
                                           }, 3000);
                                           if (app::ApplicationView* view = mApp.view())
                                               waitForFrames(*view, 1);
                                           // The popup may have closed during the waits, and then
                                           // there is nothing left to answer.
                                           if (!mApp.messagePopup().showPopup())
                                               return;
                                           // The code is set before the popup is told it closed,
                                           // so it is in place for whoever reacts to the closing.
                                           mApp.messagePopup().setReturnCode(mAnswer(mApp.messagePopup().params()));
                                           mApp.messagePopup().onClosed();
                                       });
                                   });
}

PopupAnswers::~PopupAnswers()
{
    QObject::disconnect(mConnection);
}

int PopupAnswers::firstButtonButNoToSaving(const app::MessagePopupParams& params)
{
    const bool close = params.title() == QStringLiteral("CLOSE");
    // Index 1 is chosen only for a "CLOSE" popup with three buttons; all others get their first
    // button.
    return close && params.buttonTexts().size() == 3 ? 1 : 0;
}

int PopupAnswers::count(const QString& title) const
{
    return static_cast<int>(std::count(mTitles.begin(), mTitles.end(), title));
}

QString PopupAnswers::messageOf(const QString& title) const
{
    // Finds the first popup with this title. A title that never appeared gives an empty string.
    const auto found = std::find(mTitles.begin(), mTitles.end(), title);
    return found == mTitles.end() ? QString() : mMessages[static_cast<std::size_t>(found - mTitles.begin())];
}

TestPanel::TestPanel(app::ApplicationView& view, const QString& file, QPointF position) : mView(view)
{
    QQmlComponent component(view.engine(),
                            QUrl::fromLocalFile(QStringLiteral(TARN_APP_TEST_QML_DIR "/") + file));
    QObject* created = component.create(view.rootContext());
    // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_NE(created, nullptr) << component.errorString().toStdString();
    mPanel.reset(qobject_cast<QQuickItem*>(created));
    // Creation failed or gave something other than an item. mPanel stays null, so grab() must not
    // be called on such a panel.
    if (!mPanel) {
        delete created;
        return;
    }
    // Without a visual parent the item would not be drawn; the high z puts it above its siblings.
    mPanel->setParentItem(view.contentItem());
    mPanel->setPosition(position);
    mPanel->setZ(1000);
}

TestPanel::~TestPanel() = default;

QImage TestPanel::grab(int margin) const
{
    waitForFrames(mView);
    const QImage window = mView.grabWindow();
    const QRectF area = mPanel->mapRectToScene(QRectF(0, 0, mPanel->width(), mPanel->height()));
    // The margin is added on each side: a panel of 100 by 50 with margin 10 gives an image of 120
    // by 70.
    return window.copy(area.toAlignedRect().adjusted(-margin, -margin, margin, margin));
}

FileDialogAnswers::FileDialogAnswers(std::function<QStringList(const app::FileDialogRequest&)> answer)
{
    app::setFileDialogHandler(std::move(answer));
}

void cancelFileDialogs()
{
    // An empty list stands for a dialog closed without a choice.
    app::setFileDialogHandler([](const app::FileDialogRequest&) { return QStringList(); });
}

FileDialogAnswers::~FileDialogAnswers()
{
    // Later dialogs are cancelled; a handler set before this object is not restored.
    cancelFileDialogs();
}

} // namespace tarn::test::windowtest
