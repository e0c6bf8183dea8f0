/*
 * Drives the X server's pointer and keyboard with XTEST events. The constructor opens a connection
 * of its own; without a server or the extension mDisplay stays null, and click, type and key then
 * do nothing. Text and key names become keysyms, which pressKey maps to key codes of the current
 * keyboard layout.
 */
#include "app/RealInput.h"

#include <QPointF>
#include <QQuickItem>

// Xlib after Qt: its macros (Bool, Status) would break Qt's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace tarn::test {

RealInput::RealInput()
{
    mDisplay = XOpenDisplay(nullptr);
    if (mDisplay == nullptr)
        return;
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(mDisplay, &event, &error, &major, &minor)) {
        XCloseDisplay(mDisplay);
        mDisplay = nullptr;
    }
}

RealInput::~RealInput()
{
    if (mDisplay != nullptr)
        XCloseDisplay(mDisplay);
}

void RealInput::flush()
{
    // Waits for the server's answer. The server works off the events and their delays in order, so
    // they are done on return, though the program may still have to read them.
    XSync(mDisplay, False);
}

void RealInput::click(QPoint screen, int count)
{
    if (mDisplay == nullptr)
        return;
    // Screen -1 means the screen the pointer is already on.
    XTestFakeMotionEvent(mDisplay, -1, screen.x(), screen.y(), CurrentTime);
    // Each press and release a few milliseconds after the last, as a hand makes them: within the
    // double-click time, so that two or three make one double or triple click.
    for (int i = 0; i < count; ++i) {
        // The last argument is the delay before the event in milliseconds: a double click is
        // pressed at 10, released at 40, pressed at 80 and released at 110.
        XTestFakeButtonEvent(mDisplay, 1, True, i == 0 ? 10 : 40);
        XTestFakeButtonEvent(mDisplay, 1, False, 30);
    }
    flush();
}

void RealInput::click(const QQuickItem& item, int count)
{
    const QPointF centre = item.mapToGlobal(QPointF(item.width() / 2.0, item.height() / 2.0));
    click(centre.toPoint(), count);
}

void RealInput::pressKey(unsigned long keysym, bool control)
{
    // Needs an open display: the callers check mDisplay.
    const KeyCode code = XKeysymToKeycode(mDisplay, keysym);
    const KeyCode ctrl = XKeysymToKeycode(mDisplay, XK_Control_L);
    // No key of the layout carries the keysym.
    if (code == 0)
        return;
    // Control goes down before the key and up after it, so both the key's press and release carry
    // the modifier.
    if (control)
        XTestFakeKeyEvent(mDisplay, ctrl, True, 10);
    XTestFakeKeyEvent(mDisplay, code, True, 10);
    XTestFakeKeyEvent(mDisplay, code, False, 30);
    if (control)
        XTestFakeKeyEvent(mDisplay, ctrl, False, 10);
    flush();
}

void RealInput::type(const QString& text)
{
    if (mDisplay == nullptr)
        return;
    for (const QChar character : text) {
        // Digits and small letters have keysyms equal to their character codes, so 'a' is 0x61.
        const char c = character.toLatin1();
        unsigned long keysym = NoSymbol;
        if (c == '.')
            keysym = XK_period;
        else if (c == '-')
            keysym = XK_minus;
        else if (c == ' ')
            keysym = XK_space;
        else if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))
            keysym = static_cast<unsigned long>(c);
        if (keysym != NoSymbol)
            pressKey(keysym, false);
    }
}

void RealInput::key(const QString& name, bool control)
{
    if (mDisplay == nullptr)
        return;
    unsigned long keysym = NoSymbol;
    if (name == QLatin1String("Tab"))
        keysym = XK_Tab;
    else if (name == QLatin1String("Return"))
        keysym = XK_Return;
    else if (name == QLatin1String("Escape"))
        keysym = XK_Escape;
    else if (name == QLatin1String("Delete"))
        keysym = XK_Delete;
    else if (name == QLatin1String("BackSpace"))
        keysym = XK_BackSpace;
    else if (name.size() == 1 && name.at(0).isLetter())
        keysym = static_cast<unsigned long>(name.at(0).toLower().toLatin1());
    if (keysym != NoSymbol)
        pressKey(keysym, control);
}

} // namespace tarn::test
