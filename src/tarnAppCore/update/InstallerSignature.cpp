#include "tarnAppCore/update/InstallerSignature.h"

#include <array>

#include <QFile>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace tarn::app {

namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

// The reason of the last OpenSSL failure, or the fallback; empties OpenSSL's error queue.
QString opensslReason(const char* fallback)
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return QString::fromLatin1(fallback);
    std::array<char, 256> text{};
    ERR_error_string_n(code, text.data(), text.size());
    return QString::fromLatin1(text.data());
}

void setError(QString* error, const QString& text)
{
    if (error != nullptr)
        *error = text;
}

} // namespace

struct InstallerSignature::State {
    std::unique_ptr<EVP_PKEY, KeyDeleter> key;
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> context;
    QByteArray signature;
    bool failed = false;
};

InstallerSignature::InstallerSignature() : mState(std::make_unique<State>()) {}

InstallerSignature::~InstallerSignature() = default;

bool InstallerSignature::start(const QByteArray& publicKeyPem, const QByteArray& signature, QString* error)
{
    *mState = State();
    mState->failed = true;
    ERR_clear_error();
    if (publicKeyPem.trimmed().isEmpty()) {
        setError(error, QStringLiteral("no public key is configured"));
        return false;
    }
    if (signature.isEmpty()) {
        setError(error, QStringLiteral("the signature is empty"));
        return false;
    }
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(publicKeyPem.constData(), publicKeyPem.size()));
    if (!bio) {
        setError(error, opensslReason("out of memory"));
        return false;
    }
    mState->key.reset(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!mState->key) {
        setError(error, QStringLiteral("the public key cannot be read: ") + opensslReason("not a PEM public key"));
        return false;
    }
    const int kind = EVP_PKEY_get_base_id(mState->key.get());
    if (kind != EVP_PKEY_RSA && kind != EVP_PKEY_EC) {
        setError(error, QStringLiteral("the public key is neither an RSA nor an EC key"));
        return false;
    }
    mState->context.reset(EVP_MD_CTX_new());
    if (!mState->context ||
        EVP_DigestVerifyInit(mState->context.get(), nullptr, EVP_sha256(), nullptr, mState->key.get()) != 1) {
        setError(error, opensslReason("the signature check cannot start"));
        return false;
    }
    mState->signature = signature;
    mState->failed = false;
    return true;
}

void InstallerSignature::add(const char* data, qint64 size)
{
    if (mState->failed || size <= 0)
        return;
    if (EVP_DigestVerifyUpdate(mState->context.get(), data, static_cast<std::size_t>(size)) != 1)
        mState->failed = true;
}

bool InstallerSignature::finish(QString* error)
{
    if (mState->failed || !mState->context) {
        setError(error, opensslReason("the signature check did not start"));
        *mState = State();
        return false;
    }
    const int result = EVP_DigestVerifyFinal(
        mState->context.get(), reinterpret_cast<const unsigned char*>(mState->signature.constData()),
        static_cast<std::size_t>(mState->signature.size()));
    *mState = State();
    if (result != 1) {
        setError(error, QStringLiteral("the signature does not match the installer"));
        ERR_clear_error();
        return false;
    }
    return true;
}

bool InstallerSignature::verifyFile(const QString& path, const QByteArray& signature,
                                    const QByteArray& publicKeyPem, QString* error)
{
    InstallerSignature check;
    if (!check.start(publicKeyPem, signature, error))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("the installer cannot be read: ") + file.errorString());
        return false;
    }
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const qint64 read = file.read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (read < 0) {
            setError(error, QStringLiteral("the installer cannot be read: ") + file.errorString());
            return false;
        }
        if (read == 0)
            break;
        check.add(buffer.data(), read);
    }
    return check.finish(error);
}

} // namespace tarn::app
