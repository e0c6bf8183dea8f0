#pragma once

#include <string>

#include <QObject>
#include <QString>
#include <QVariant>

namespace tarn::app {

class EditableTextPropertyItem;

// The model of the popup in which the user confirms or edits where a network upload goes: the
// file name, the printer's address and, when the interface needs authentication, the user name and
// the password (masked). show() waits in a nested event loop until the user answers: 0 accepted,
// -1 cancelled (also at once when the popup is already shown). The boxes are editable text items;
// the password box is masked and its text is never logged or shown. The boxes keep their values between
// shows until the caller sets new ones. GUI thread only; the nested loop keeps the window live, so
// the caller must expect other events, QML calls included, during the wait.
class PrinterInterfaceURLPopupModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showPopup READ showPopup NOTIFY showPopupChanged)
    Q_PROPERTY(bool needsAuthentication READ needsAuthentication NOTIFY needsAuthChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QVariant fileNameEditBox READ fileNameEditBox CONSTANT)
    Q_PROPERTY(QVariant urlEditBox READ urlEditBox CONSTANT)
    Q_PROPERTY(QVariant usernameEditBox READ usernameEditBox CONSTANT)
    Q_PROPERTY(QVariant passwordEditBox READ passwordEditBox CONSTANT)
public:
    static constexpr int Accepted = 0;
    static constexpr int Cancelled = -1;
    static constexpr int Waiting = -2;

    explicit PrinterInterfaceURLPopupModel(QObject* parent = nullptr);
    ~PrinterInterfaceURLPopupModel() override;

    // Opens the popup and waits for the answer (see the class).
    int show();
    Q_INVOKABLE void setReturnCode(int retCode);
    // The view closed; an answer still pending becomes -1. The wait ends only through setReturnCode.
    Q_INVOKABLE void onPopupClosed();

    bool showPopup() const { return mShown; }
    bool needsAuthentication() const { return mNeedsAuthentication; }
    void setNeedsAuthentication(bool needs);
    QString title() const { return mTitle; }
    void setTitle(const QString& title);
    int returnCode() const { return mReturnCode; }

    void setFileName(const std::string& text);
    void setUrl(const std::string& text);
    void setUsername(const std::string& text);
    void setPassword(const std::string& text);
    std::string fileName() const;
    std::string url() const;
    std::string username() const;
    std::string password() const;

    QVariant fileNameEditBox() const;
    QVariant urlEditBox() const;
    QVariant usernameEditBox() const;
    QVariant passwordEditBox() const;
    EditableTextPropertyItem& fileNameBox() const { return *mFileName; }
    EditableTextPropertyItem& urlBox() const { return *mUrl; }
    EditableTextPropertyItem& usernameBox() const { return *mUsername; }
    EditableTextPropertyItem& passwordBox() const { return *mPassword; }

Q_SIGNALS:
    void showPopupChanged(bool show);
    void needsAuthChanged(bool needsAuth);
    void titleChanged(QString title);
    void returnCodeReceived(int code);

private:
    // Enter in one of the boxes: accepted when the box's value is valid and all four hold text.
    void onEnterPressed(bool isValid);
    bool allBoxesFilled() const;

    EditableTextPropertyItem* mFileName = nullptr;
    EditableTextPropertyItem* mUrl = nullptr;
    EditableTextPropertyItem* mUsername = nullptr;
    EditableTextPropertyItem* mPassword = nullptr;
    int mReturnCode = Cancelled;
    bool mShown = false;
    bool mNeedsAuthentication = true;
    QString mTitle;
};

} // namespace tarn::app
