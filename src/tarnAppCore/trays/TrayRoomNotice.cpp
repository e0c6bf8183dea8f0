/*
 * Collects warning lines in mLines and shows them as one popup through a queued call, which the
 * first waiting line requests and later lines join.
 */
#include "tarnAppCore/trays/TrayRoomNotice.h"

#include <QMetaObject>

#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"

namespace tarn::app {

TrayRoomNotice::TrayRoomNotice(ApplicationServices& services) : mServices(services) {}

void TrayRoomNotice::tell(const std::string& line)
{
    const QString text = QString::fromStdString(line);
    // A line that is already waiting is not repeated.
    if (mLines.contains(text))
        return;
    mLines.push_back(text);
    if (mLines.size() == 1)
        QMetaObject::invokeMethod(&mContext, [this] { show(); }, Qt::QueuedConnection);
}

QString TrayRoomNotice::advice()
{
    return QStringLiteral("A tray with a model beside its bed is not sliced: make room on the bed, move the model to "
                          "another tray or make it smaller.");
}

void TrayRoomNotice::show()
{
    QString text;
    // Escaped because the lines are joined with HTML breaks; a "<" in a line would otherwise be
    // read as markup.
    for (const QString& line : mLines)
        text += line.toHtmlEscaped() + QStringLiteral("<br>");
    // Emptied before the popup is requested, so a line told from then on queues a new message.
    mLines.clear();
    if (text.isEmpty())
        return;
    MessagePopupParams params;
    params.setButtonTexts({QStringLiteral("OK")});
    mServices.showGeneralMessagePopup(QStringLiteral("WARNING!"), text + advice(), &params);
}

} // namespace tarn::app
