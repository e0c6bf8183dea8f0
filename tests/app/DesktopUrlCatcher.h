#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace tarn::test {

// Takes the URLs the program asks the desktop to open, in the desktop's place, while it is the
// URL handler of a scheme (QDesktopServices::setUrlHandler(scheme, &catcher, "open")).
class DesktopUrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl& url) { urls.push_back(url); }
};

} // namespace tarn::test
