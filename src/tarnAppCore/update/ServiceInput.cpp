#include "tarnAppCore/update/ServiceInput.h"

#include <algorithm>

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QVector>

#include "tarnAppCore/files/AppFileUtils.h"

namespace tarn::app::service {

namespace {

bool isHiddenCharacter(uint codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || !name.isValidUtf16() ||
        static_cast<std::size_t>(name.toUtf8().size()) > AppFileUtils::MaxFileNameBytes)
        return false;
    if (name.startsWith(QLatin1Char('.')) || name.contains(QLatin1String("..")))
        return false;
    for (const uint codePoint : name.toUcs4())
        if (codePoint == '/' || codePoint == '\\' || isHiddenCharacter(codePoint))
            return false;
    return true;
}

bool isStrictVersion(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("\\A[0-9]{1,5}(\\.[0-9]{1,5}){1,3}\\z"));
    if (!form.match(text).hasMatch())
        return false;
    const QStringList parts = text.split(QLatin1Char('.'));
    for (int i = 0; i < parts.size(); ++i)
        if (parts[i].toInt() > (i == 0 ? 255 : 65535))
            return false;
    return true;
}

std::string loggable(const QString& text)
{
    constexpr int shownLength = 300;
    QVector<uint> codePoints = text.toUcs4();
    const bool cut = codePoints.size() > shownLength;
    codePoints.resize(std::min<int>(codePoints.size(), shownLength));
    for (uint& codePoint : codePoints)
        if (isHiddenCharacter(codePoint))
            codePoint = '?';
    QString shown = QString::fromUcs4(codePoints.constData(), codePoints.size());
    if (cut)
        shown += QStringLiteral("...");
    return shown.toStdString();
}

QUrl httpsUrl(const QString& address, const QString& path)
{
    QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || url.hasQuery() ||
        url.hasFragment() || !url.userInfo().isEmpty())
        return QUrl();
    QString base = url.path(QUrl::FullyDecoded);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path, QUrl::DecodedMode);
    return url.isValid() ? url : QUrl();
}

} // namespace tarn::app::service
