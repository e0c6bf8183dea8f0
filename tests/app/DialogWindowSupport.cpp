#include "app/DialogWindowSupport.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "app/ApplicationView.h"
#include "app/FileDialog.h"
#include "app/SceneWindowSupport.h"
#include "app/TarnApplication.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::test::windowtest {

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

QQuickItem* waitForShown(app::ApplicationView& view, const QString& name, const QString& within, int milliseconds)
{
    // The window's root holds its content and the overlay where the lists of combo boxes open.
    QQuickItem* root = view.contentItem() != nullptr && view.contentItem()->parentItem() != nullptr
                           ? view.contentItem()->parentItem()
                           : view.contentItem();
    QQuickItem* found = nullptr;
    test::waitFor([&] {
        QQuickItem* from = within.isEmpty() ? root : visibleItem(root, within);
        found = visibleItem(from, name);
        return found != nullptr && found->width() > 0;
    }, milliseconds);
    if (found != nullptr)
        waitForFrames(view, 1);
    return found != nullptr && found->width() > 0 ? found : nullptr;
}

bool waitForFrames(QQuickWindow& window, int count)
{
    // The render loop may swap on a thread of its own.
    auto frames = std::make_shared<std::atomic<int>>(0);
    const QMetaObject::Connection counting = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [frames] { ++*frames; }, Qt::DirectConnection);
    const bool drawn = test::waitFor([&] {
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
        const qreal y = item.mapToItem(content, QPointF(0, 0)).y();
        const qreal top = parent->property("contentY").toReal();
        if (y < top || y + item.height() > top + parent->height())
            parent->setProperty("contentY", std::max<qreal>(0.0, y - parent->height() / 3));
        break;
    }
    test::scrollIntoView(item);
}

bool clickOn(app::ApplicationView& view, QQuickItem* item)
{
    if (item == nullptr)
        return false;
    reveal(*item);
    // The scrolled list is laid out anew before the click finds the item where it is drawn.
    waitForFrames(view, 1);
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseMove(&view, centre);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centre);
    waitForFrames(view);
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
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    for (const QChar character : text)
        QTest::keyClick(&view, character.toLatin1());
    QTest::keyClick(&view, Qt::Key_Return);
    waitForFrames(view);
    return true;
}

void whenWizardShows(app::TarnApplication& app, std::function<void()> steps)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(app.settingsWizard(), &app::ModalPopupBase::showPopupChanged, &app,
                                   [&app, connection, steps](bool shown) {
                                       if (!shown)
                                           return;
                                       QObject::disconnect(*connection);
                                       QTimer::singleShot(0, &app, steps);
                                   });
}

PopupAnswers::PopupAnswers(app::TarnApplication& app, Answer answer) : mApp(app), mAnswer(std::move(answer))
{
    mConnection = QObject::connect(&app.messagePopup(), &app::ModalPopupBase::showPopupChanged, &mGuard,
                                   [this](bool shown) {
                                       if (!shown)
                                           return;
                                       const app::MessagePopupParams& params = mApp.messagePopup().params();
                                       mTitles.push_back(params.title());
                                       mMessages.push_back(params.message());
                                       // Answered from the popup's own event loop, once it is drawn.
                                       QTimer::singleShot(0, &mGuard, [this] {
                                           if (app::ApplicationView* view = mApp.view()) {
                                               waitForShown(*view, QStringLiteral("messagePopupBox"), {}, 3000);
                                               waitForFrames(*view);
                                           }
                                           if (!mApp.messagePopup().showPopup())
                                               return;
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
    return close && params.buttonTexts().size() == 3 ? 1 : 0;
}

int PopupAnswers::count(const QString& title) const
{
    return static_cast<int>(std::count(mTitles.begin(), mTitles.end(), title));
}

QString PopupAnswers::messageOf(const QString& title) const
{
    const auto found = std::find(mTitles.begin(), mTitles.end(), title);
    return found == mTitles.end() ? QString() : mMessages[static_cast<std::size_t>(found - mTitles.begin())];
}

FileDialogAnswers::FileDialogAnswers(std::function<QStringList(const app::FileDialogRequest&)> answer)
{
    app::setFileDialogHandler(std::move(answer));
}

FileDialogAnswers::~FileDialogAnswers()
{
    app::setFileDialogHandler([](const app::FileDialogRequest&) { return QStringList(); });
}

} // namespace tarn::test::windowtest
