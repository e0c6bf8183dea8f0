#pragma once

#include <QObject>
#include <QString>

namespace tarn::app {

// The note of the status line after a command wrote a file ("statusNote" in QML): what was
// written where, and the folder that a click opens in the desktop's file manager. It stays until
// the next note or until it is cleared. GUI thread.
class StatusNote : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString folder READ folder NOTIFY changed)
public:
    explicit StatusNote(QObject* parent = nullptr) : QObject(parent) {}

    const QString& text() const { return mText; }
    const QString& folder() const { return mFolder; }

    // "<what> written to <file name>" with the file's folder.
    void fileWritten(const QString& what, const QString& path);
    void clear();
    // Asks the desktop to show the folder; whether it took the request.
    Q_INVOKABLE bool openFolder() const;

Q_SIGNALS:
    void changed();

private:
    QString mText;
    QString mFolder;
};

} // namespace tarn::app
