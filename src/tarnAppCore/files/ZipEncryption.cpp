#include "tarnAppCore/files/ZipEncryption.h"

#include <QByteArray>
#include <QCryptographicHash>

#include "tarnAppCore/files/ZipPasswordTexts.h"

namespace tarn::app::ZipEncryption {

std::string passwordFromText(const std::string& text)
{
    const QByteArray digest = QCryptographicHash::hash(QByteArray(text.data(), static_cast<int>(text.size())),
                                                       QCryptographicHash::Sha512);
    return std::string(digest.constData(), static_cast<std::size_t>(digest.size()));
}

const std::string ZipPassword = passwordFromText(build::projectZipPasswordText());
const std::string SettingsZipPassword = passwordFromText(build::settingsZipPasswordText());

} // namespace tarn::app::ZipEncryption
