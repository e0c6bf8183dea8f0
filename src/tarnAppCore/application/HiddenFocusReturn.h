#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QQuickItem;

namespace tarn::app {

class ApplicationView;

// Watches the item that has the keyboard: once it is hidden (its dialog or popup closed by its ×,
// its panel gone) the keyboard, which Qt leaves with the hidden item, where no key reaches the
// window's shortcuts, goes on: from a popup or a dialog to the 3D view, as the popups that close by
// their own buttons hand it, and from the window's own controls to the window's own item. The
// view owns it and lets it go first. GUI thread.
class HiddenFocusReturn : public QObject {
public:
    explicit HiddenFocusReturn(ApplicationView& view);
    ~HiddenFocusReturn() override;
    HiddenFocusReturn(const HiddenFocusReturn&) = delete;
    HiddenFocusReturn& operator=(const HiddenFocusReturn&) = delete;

private:
    void follow();
    void onVisibleChanged();

    ApplicationView& mView;
    QPointer<QQuickItem> mWatched;
    QMetaObject::Connection mVisibility;
    QMetaObject::Connection mFocus;
};

} // namespace tarn::app
