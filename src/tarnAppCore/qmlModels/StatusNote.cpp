#include "tarnAppCore/qmlModels/StatusNote.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "core/log.h"

namespace tarn::app {

void StatusNote::fileWritten(const QString& what, const QString& path)
{
    const QFileInfo file(path);
    mText = what + QStringLiteral(" written to ") + file.fileName();
    mFolder = file.absolutePath();
    Q_EMIT changed();
}

void StatusNote::clear()
{
    if (mText.isEmpty() && mFolder.isEmpty())
        return;
    mText.clear();
    mFolder.clear();
    Q_EMIT changed();
}

bool StatusNote::openFolder() const
{
    if (mFolder.isEmpty())
        return false;
    // A local folder only: the note never hands the desktop anything but a file URL.
    const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(mFolder));
    if (!opened)
        log::info("The desktop did not open the folder {}", mFolder.toStdString());
    return opened;
}

} // namespace tarn::app
