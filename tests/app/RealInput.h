#pragma once

#include <QPoint>
#include <QString>

class QQuickItem;
struct _XDisplay;

namespace tarn::test {

// The pointer and the keyboard of the X server the tests run on, moved and pressed through its
// XTEST extension: the program receives these clicks and keys through its own connection, as it
// receives a person's, with the server's own press and release times, focus and repeat counts.
class RealInput {
public:
    RealInput();
    ~RealInput();
    RealInput(const RealInput&) = delete;
    RealInput& operator=(const RealInput&) = delete;

    // Whether the server was reached and has the extension.
    bool valid() const { return mDisplay != nullptr; }

    // Moves the pointer to the screen point and presses the left button `count` times there.
    void click(QPoint screen, int count = 1);
    // Moves the pointer to the centre of the item, as the window shows it, and clicks there.
    void click(const QQuickItem& item, int count = 1);
    // Presses and releases the key of the character (ASCII letters, digits, '.', '-', ' ').
    void type(const QString& text);
    // Tab, Return, Escape, Delete, Backspace or a letter, with Control held when asked.
    void key(const QString& name, bool control = false);

private:
    void pressKey(unsigned long keysym, bool control);
    void flush();

    _XDisplay* mDisplay = nullptr;
};

} // namespace tarn::test
