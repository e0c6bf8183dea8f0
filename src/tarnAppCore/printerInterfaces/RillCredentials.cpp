/*
 * Text and number helpers for the network upload: the credential header value, the printer's URL
 * and the paths below it, and the sizes shown as progress. None keeps state between calls.
 */
#include "tarnAppCore/printerInterfaces/RillCredentials.h"

#include <cmath>

#include <QByteArray>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QString>
#include <QUrl>

namespace tarn::app::rill {

namespace {

QByteArray sha256Hex(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

QByteArray bytes(std::string_view text)
{
    return QByteArray(text.data(), static_cast<int>(text.size()));
}

} // namespace

std::string authorizationValue(std::string_view user, std::string_view passPhrase, std::string_view prefix)
{
    const QByteArray inner = sha256Hex(bytes(prefix) + bytes(passPhrase));
    // The inner digest enters as hexadecimal text, not as raw bytes.
    const QByteArray outer = sha256Hex("-" + bytes(user) + "-" + inner + "-");
    // For the user "admin" the encoded text is 5 + 1 + 64 = 70 bytes, which Base64 pads to 96
    // characters.
    return ("Basic " + (bytes(user) + ":" + outer).toBase64()).toStdString();
}

std::string printerUrl(const std::string& destination)
{
    QUrl url = QUrl::fromUserInput(QString::fromStdString(destination));
    const QString scheme = url.scheme();
    // fromUserInput() adds "http" itself, so a typed "http" cannot be told from a missing scheme.
    if (scheme.isEmpty() || scheme == QLatin1String("http")) {
        QHostAddress address;
        url.setScheme(address.setAddress(url.host()) ? QStringLiteral("http") : QStringLiteral("https"));
    }
    return url.toString(QUrl::FullyEncoded).toStdString();
}

std::string appendPath(const std::string& url, std::string_view segment)
{
    QUrl made(QString::fromStdString(url), QUrl::StrictMode);
    QString path = made.path(QUrl::FullyEncoded);
    // The path "/a//" and the segment "b" give "/a/b".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    QString tail = QString::fromUtf8(segment.data(), static_cast<int>(segment.size()));
    if (!tail.startsWith(QLatin1Char('/')))
        tail.prepend(QLatin1Char('/'));
    made.setPath(path + tail, QUrl::StrictMode);
    return made.toString(QUrl::FullyEncoded).toStdString();
}

float kibibytes(std::int64_t bytes)
{
    // 1535 bytes give 1, 1536 give 2.
    return static_cast<float>(std::round(static_cast<double>(bytes) / 1024.0));
}

} // namespace tarn::app::rill
