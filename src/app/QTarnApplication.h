#pragma once

#include <QApplication>

namespace tarn::app {

// The process's Qt application object. Its own behaviour: an exception that escapes an event
// handler is logged and handed to the critical exit, and the program goes on running.
class QTarnApplication : public QApplication {
    Q_OBJECT
public:
    QTarnApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace tarn::app
