#pragma once

#include <memory>

#include <QPoint>
#include <QPointer>
#include <QQuickView>
#include <QRect>
#include <QSize>
#include <QVariant>

#include "tarnAppCore/qmlModels/AppEnums.h"
#include "tarnAppCore/handlers/SceneView.h"

class QQuickItem;

namespace tarn::app {

class HiddenFocusReturn;
class QuickDrawingWarmUp;
class ToolTipWatch;

// The program's one main window: a Qt Quick view without a system frame whose QML draws the title
// bar and the resize handles and moves, resizes, maximises and restores the window through the
// methods below. Its constructor proves that a desktop OpenGL context of version 4.0 or higher can
// be made (tarn::graphics_requirement_error otherwise) and records the driver's facts in the
// program statistics. It keeps its geometry between runs, turns the close button into the
// application's closing question and forwards key events to the application first.
class ApplicationView : public QQuickView, public SceneView {
    Q_OBJECT
    Q_PROPERTY(bool isNativeWindowHandling READ isNativeWindowHandling CONSTANT)
public:
    static constexpr int BaseMinimumWidth = 634;
    static constexpr int BaseMinimumHeight = 480;
    // The object name of the item that holds the window's own controls (the popups stand beside it).
    static constexpr const char* MainWindowItemName = "mainWindow";
    // A control with this property true handles its own keys before the window's shortcuts.
    static constexpr const char* KeepsItsKeysProperty = "keepsItsKeys";
    // An item with this property true holds fields whose values are undo steps of the window: in
    // its text fields the window's undo and redo keys undo and redo those steps, not the typing.
    static constexpr const char* FieldsAreUndoneProperty = "fieldsAreUndone";
    // An item with this property true acts on the 3D view's objects as the view does (the view's
    // pointer area, the project tree, the ribbon): a press in it gives the 3D view the keyboard,
    // from where the keys of the scene's commands (select, delete, the tools, the pages) act.
    static constexpr const char* ActsOnSceneProperty = "actsOnScene";

    // Runs the OpenGL check; throws as prepareGL does.
    explicit ApplicationView(bool nativeWindowHandling);
    // Waits a few seconds at most for the view's timers to end, then releases everything.
    ~ApplicationView() override;

    // The OpenGL check and the window's surface format.
    void prepareGL();
    void restoreViewGeometry();
    // Writes nothing until the first frame was requested.
    void storeViewGeometry();

    // The 3D view item ("graphicsLayer") below the root object, null while there is none.
    QQuickItem* graphicsLayer() const;
    bool hasGraphicsLayer() const { return graphicsLayer() != nullptr; }
    bool isNativeWindowHandling() const { return mNativeWindowHandling; }
    bool isLoaded() const { return mLoaded; }
    bool isMinimized() const;
    bool isMaximized() const;
    // Whether a text field of the window has the keyboard (its typing may not have been taken yet).
    bool textFieldHasFocus() const;
    // Whether the item belongs to the main window's own controls (the popups and dialogs stand
    // beside them).
    bool inMainWindow(const QQuickItem* item) const;
    // The main window's own item (the root of its QML, else the content item).
    QQuickItem* windowKeyboardItem() const;
    // Gives the keyboard to the main window's own item: no field has it and the 3D view has it not,
    // so that the window's own commands act on their keys but none that acts on the scene.
    void giveKeyboardToWindow();
    bool firstFrameRequested() const { return mFirstFrameRequested; }
    int hoveredHandle() const { return mHoveredHandle; }
    bool titleBarClicked() const { return mTitleBarClicked; }
    QRect storedGeometry() const { return mStoredGeometry; }
    QVariant storedWindowState() const { return mStoredWindowState; }
    // (0, 0, width, height).
    QRectF screenRect() const;

    // What the interaction handlers see of the window: the 3D view item as the render engine's
    // layer, the view's rectangle, the window's size and the cursor.
    _3d::GraphicsLayer* sceneLayer() const override;
    QRectF sceneRect() const override { return screenRect(); }
    QSize sceneWindowSize() const override { return size(); }
    void setSceneCursor(const QCursor& cursor) override { setCursor(cursor); }

    void maximizeWindow();
    void minimizeWindow();
    void normalizeWindow();
    // The geometry change of the window gestures: kept at least at the minimum size and at most at
    // the screen's available size.
    void setGeom(QRect rect, bool force);
    // The geometry setGeom gives for the rectangle: at least the window's minimum size, at most the
    // screen's available size.
    QRect fittedGeometry(QRect rect) const;

    Q_INVOKABLE QObject* findQmlObject(const QString& qmlItemName, const QVariant& parent);
    Q_INVOKABLE QObject* findQmlObject(const QString& qmlItemName);
    QQuickItem* findQmlItem(const QString& name, QQuickItem* item) const;

    Q_INVOKABLE void sendMouseMoveEvent(float x, float y);
    Q_INVOKABLE void sendMouseHoverMoveEvent(float x, float y);
    Q_INVOKABLE void sendMouseHoverEnterLeave(float x, float y, bool entered);
    Q_INVOKABLE void sendPressEvent(float x, float y);
    Q_INVOKABLE void sendReleaseEvent(float x, float y);
    Q_INVOKABLE void sendWheelEvent(float x, float y, int delta);
    Q_INVOKABLE void sendLeftClickEvent(float x, float y);
    Q_INVOKABLE void sendRightClickEvent(float x, float y);
    Q_INVOKABLE void sendMiddleClickEvent(float x, float y);
    Q_INVOKABLE void sendDoubleClickEvent(float x, float y);
    Q_INVOKABLE void setMousePosition(int x, int y);
    Q_INVOKABLE bool containsMouse(const QVariant& globalRect) const;

    Q_INVOKABLE void setWindowWidthLeft(int x, int y);
    Q_INVOKABLE void setWindowWidthRight(int x, int y);
    Q_INVOKABLE void setWindowHeightTop(int x, int y);
    Q_INVOKABLE void setWindowHeightBottom(int x, int y);
    Q_INVOKABLE void setWindowTopLeft(int x, int y);
    Q_INVOKABLE void setWindowTopRight(int x, int y);
    Q_INVOKABLE void setWindowBottomRight(int x, int y);
    Q_INVOKABLE void setWindowBottomLeft(int x, int y);
    Q_INVOKABLE void setOffset(int x, int y, int x2, int y2);
    Q_INVOKABLE void pressed(int x, int y);
    Q_INVOKABLE void released();
    Q_INVOKABLE void setWindowPos(int x, int y);
    Q_INVOKABLE QPoint windowPosition() const;
    Q_INVOKABLE QPoint windowPositionScreenRelative() const;
    Q_INVOKABLE void restoreMaximizeWindow();
    Q_INVOKABLE int availableScreenWidth() const;
    Q_INVOKABLE int availableScreenHeight() const;
    Q_INVOKABLE int screenWidth() const;
    Q_INVOKABLE int screenHeight() const;
    Q_INVOKABLE int screenLeft() const;
    Q_INVOKABLE int screenTop() const;
    Q_INVOKABLE void mouseEntered(int type);
    Q_INVOKABLE void mouseExited(int type);
    Q_INVOKABLE void onUIScaleChanged(float scale);
    // The 3D view stops (true) or resumes rendering; the window pauses it while a popup is shown.
    Q_INVOKABLE void setRenderingPaused(bool paused);
    bool renderingPaused() const { return mRenderingPaused; }
    Q_INVOKABLE void setTitleBarClicked(bool clicked);
    Q_INVOKABLE void minimize() { minimizeWindow(); }
    Q_INVOKABLE void close() { QQuickView::close(); }

public Q_SLOTS:
    void onTaskDone() {}
    void onTaskError() {}
    void onTaskProgress() {}

Q_SIGNALS:
    void loaded();
    void windowShown();
    void onKeyPressEvent(QKeyEvent* event);
    void onKeyReleaseEvent(QKeyEvent* event);
    void onFocusChanged(bool hasFocus);
    // The keyboard is with a control of the main window that edits no text (not the 3D view, not
    // a popup): the window's own shortcuts still act.
    void onWindowFocusChanged(bool hasFocus);
    // The keyboard is with a text field of the main window (not a popup's): the window's commands
    // that a field has no use for still act.
    void onTextFieldFocusChanged(bool hasFocus);
    // The keyboard is with a text field inside an item whose fields are undone by the window
    // (FieldsAreUndoneProperty), in the main window or in a dialog: the window's undo and redo
    // still act.
    void onUndoFieldFocusChanged(bool hasFocus);
    void windowSizeMinimized();
    void windowSizeMaximized();
    void windowSizeFullScreen();
    void windowSizeRestored();
    // The user asked to close the window (the close button or the window manager).
    void closeRequested();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A key reaches the window's commands (onKeyPressEvent) except from behind a modal dialog.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // A press outside the text field being edited ends its editing first; a press that the 3D view
    // does not take leaves it without the keyboard (scenekeyboard::afterPress).
    void mousePressEvent(QMouseEvent* event) override;

private:
    void onStatusChanged(QQuickView::Status status);
    void onFocusObjectChanged(QObject* object);
    void onHeightChanged(int height);
    void onWindowStateChanged(Qt::WindowState state);
    void onAfterAnimating();
    // The first frame was asked for (or drawn) while the window is visible: emits windowShown once.
    void onFrameRequested();
    void sendClickEvent(float x, float y, Qt::MouseButton button);
    void sendMouseEvent(QEvent::Type type, QPointF position, Qt::MouseButton button, Qt::MouseButtons buttons);
    bool canResize() const;
    QRect availableGeometry() const;

    bool mNativeWindowHandling;
    bool mPressed = false;
    QPoint mPressPosition;
    int mOffsetLeft = 0;
    int mOffsetTop = 0;
    int mOffsetRight = 0;
    int mOffsetBottom = 0;
    QSize mPressSize;
    bool mRestoredWhileDragging = false;
    bool mTitleBarClicked = false;
    int mHoveredHandle = HandleBar_None;
    bool mRenderingPaused = false;
    bool mLoaded = false;
    bool mFirstFrameRequested = false;
    bool mShowHandled = false;
    QRect mStoredGeometry;
    QVariant mStoredWindowState;
    QSize mMinimumSize{BaseMinimumWidth, BaseMinimumHeight};
    // The last state the window reported, and whether it was maximised when it was minimised.
    Qt::WindowState mLastWindowState = Qt::WindowNoState;
    bool mMaximizedBeforeMinimize = false;
    QList<QMetaObject::Connection> mConnections;
    mutable QPointer<QQuickItem> mGraphicsLayer;
    mutable QPointer<QQuickItem> mGraphicsLayerRoot;
    // On a software rasteriser: Qt Quick's drawing of a sample of the window's items, begun at the
    // end of prepareGL and finished when the window shows.
    std::unique_ptr<QuickDrawingWarmUp> mDrawingWarmUp;
    // Hands the keyboard on when the item that has it is hidden.
    std::unique_ptr<HiddenFocusReturn> mHiddenFocusReturn;
    // Closes the tooltips the pointer has left, and every one at a press.
    std::unique_ptr<ToolTipWatch> mToolTipWatch;
};

} // namespace tarn::app
