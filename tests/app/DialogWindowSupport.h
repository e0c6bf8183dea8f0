#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

namespace tarn::app {
class ApplicationView;
class MessagePopupParams;
class TarnApplication;
struct FileDialogRequest;
} // namespace tarn::app

// What the window tests of the dialogs, wizards and panels share: the items a person sees, found by
// object name among the shown ones (the settings dialog's hidden pages hold items of the same
// names), clicked and typed into as a person does, the message popups answered, and the steps run
// inside a wizard's own event loop.
namespace tarn::test::windowtest {

// The first visible item of that name at or below the item (depth first); null when none.
QQuickItem* visibleItem(QQuickItem* item, const QString& name);
// The text of the first visible text item at or below the item that holds the words; empty when
// none does.
QString visibleTextWith(QQuickItem* item, const QString& words);

// Waits until the window shows an item of that name with a width (below the visible item named
// `within` when given, else anywhere, the popups' overlay included) and has laid it out; the item,
// null when none shows in time.
QQuickItem* waitForShown(app::ApplicationView& view, const QString& name, const QString& within = {},
                         int milliseconds = 5000);

// Waits until the window has drawn `count` more frames (it is asked to draw them).
bool waitForFrames(QQuickWindow& window, int count = 2);

// Scrolls the lists that hold the item so that it shows; in the settings dialog's parameters it
// stands a third down from their top, as a person scrolls before using a row.
void reveal(QQuickItem& item);

// One click of the item's centre once it shows in view, then a frame of what the click changed
// (laid out and drawn); false when it does not show.
bool clickShown(app::ApplicationView& view, const QString& name, const QString& within = {});
bool clickOn(app::ApplicationView& view, QQuickItem* item);

// Clicks the shown field, selects its text and types the text, then Return; false when the field
// does not show.
bool typeIntoShown(app::ApplicationView& view, const QString& field, const QString& text,
                   const QString& within = {});

// Runs the steps once the settings wizard shows, inside its own event loop: the show() that opened
// it returns only after the steps have closed it.
void whenWizardShows(app::TarnApplication& app, std::function<void()> steps);

// Answers every message popup shown while it exists with the index the function gives (-1
// cancels), once the popup is laid out, and keeps each popup's title and message.
class PopupAnswers {
public:
    using Answer = std::function<int(const app::MessagePopupParams&)>;
    PopupAnswers(app::TarnApplication& app, Answer answer);
    ~PopupAnswers();
    PopupAnswers(const PopupAnswers&) = delete;
    PopupAnswers& operator=(const PopupAnswers&) = delete;

    // The first button of every popup but the close question, whose save offer gets "No".
    static int firstButtonButNoToSaving(const app::MessagePopupParams& params);

    app::TarnApplication& app() const { return mApp; }
    int count(const QString& title) const;
    bool saw(const QString& title) const { return count(title) > 0; }
    // The message of the first popup of that title; empty when none came.
    QString messageOf(const QString& title) const;
    const std::vector<QString>& titles() const { return mTitles; }

private:
    app::TarnApplication& mApp;
    Answer mAnswer;
    std::vector<QString> mTitles;
    std::vector<QString> mMessages;
    // The context of the answers still to be given: they go with it.
    QObject mGuard;
    QMetaObject::Connection mConnection;
};

// One of the test panels of tests/app/qml (by file name), laid over the program window's content at
// the position while it exists.
class TestPanel {
public:
    TestPanel(app::ApplicationView& view, const QString& file, QPointF position);
    ~TestPanel();
    TestPanel(const TestPanel&) = delete;
    TestPanel& operator=(const TestPanel&) = delete;

    // Null when the panel's QML could not be made (the test has failed then).
    QQuickItem* get() const { return mPanel.get(); }
    // The window's picture cut to the panel and a margin round it, once the window has drawn what
    // was changed.
    QImage grab(int margin) const;

private:
    app::ApplicationView& mView;
    std::unique_ptr<QQuickItem> mPanel;
};

// From now on every file dialog is cancelled, as at the tests' start (a dialog without a handler
// would wait for a person).
void cancelFileDialogs();

// Answers the program's file dialogs with the function while it exists; afterwards every dialog
// is cancelled again, as between the tests.
class FileDialogAnswers {
public:
    explicit FileDialogAnswers(std::function<QStringList(const app::FileDialogRequest&)> answer);
    ~FileDialogAnswers();
    FileDialogAnswers(const FileDialogAnswers&) = delete;
    FileDialogAnswers& operator=(const FileDialogAnswers&) = delete;
};

} // namespace tarn::test::windowtest
