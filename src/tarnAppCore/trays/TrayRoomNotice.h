#pragma once

#include <string>

#include <QObject>
#include <QStringList>

namespace tarn::app {

class ApplicationServices;

// Tells the person of the models that came to lie beside a tray's bed, where they are not printed
// and keep the tray from being sliced: every line told during one action goes into one message,
// shown once control is back in the event loop, after the action's step has closed.
class TrayRoomNotice {
public:
    explicit TrayRoomNotice(ApplicationServices& services);
    TrayRoomNotice(const TrayRoomNotice&) = delete;
    TrayRoomNotice& operator=(const TrayRoomNotice&) = delete;

    // A line of plain text for the coming message (the caller logs it where it should be logged).
    void tell(const std::string& line);

    // What the message says after the lines.
    static QString advice();

private:
    void show();

    ApplicationServices& mServices;
    // The queued message goes with the notice.
    QObject mContext;
    QStringList mLines;
};

} // namespace tarn::app
