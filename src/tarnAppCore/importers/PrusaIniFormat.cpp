// The line format of INI vendor bundles: "key = value" lines under "[section]" headers, read
// without quotes, escapes, continuations or trailing comments, so every value reaches the rules
// exactly as written.
#include <QIODevice>
#include <QSettings>
#include <QTextStream>

#include "tarnAppCore/importers/PrusaDataImporter.h"

namespace tarn::app {

namespace {

bool writePrusaIniFile(QIODevice& /*device*/, const QSettings::SettingsMap& /*map*/)
{
    // Bundles are only read.
    return true;
}

} // namespace

bool PrusaDataImporter::readPruseIniFile(QIODevice& device, QMap<QString, QVariant>& map)
{
    QTextStream stream(&device);
    stream.setCodec("UTF-8");
    QString section;
    bool first = true;
    for (QString line = stream.readLine(); !line.isNull(); line = stream.readLine()) {
        // A byte-order mark the stream left in place is no part of the first key.
        if (first && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        first = false;
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        QString key = equals < 0 ? line : line.left(equals).trimmed();
        const QString value = equals < 0 ? line : line.mid(equals + 1).trimmed();
        if (!section.isEmpty())
            key = section + QLatin1Char('/') + key;
        map.insert(key, QVariant(value));
    }
    return true;
}

int PrusaDataImporter::registerPrusaIniformat()
{
    // Registered once for the process; importers run on one thread at a time.
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("ini"), &PrusaDataImporter::readPruseIniFile, &writePrusaIniFile,
                                  Qt::CaseSensitive);
    return static_cast<int>(format);
}

} // namespace tarn::app
