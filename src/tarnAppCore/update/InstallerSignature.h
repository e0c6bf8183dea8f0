#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

namespace tarn::app {

// Checks a detached SHA-256 signature (RSA PKCS #1 v1.5 or ECDSA, as "openssl dgst -sha256 -sign"
// makes it) over data that arrives in pieces, against a PEM public key.
class InstallerSignature {
public:
    InstallerSignature();
    ~InstallerSignature();
    InstallerSignature(const InstallerSignature&) = delete;
    InstallerSignature& operator=(const InstallerSignature&) = delete;

    // Prepares the check; false with the reason when the key cannot be read, is of another kind,
    // or the signature is empty.
    bool start(const QByteArray& publicKeyPem, const QByteArray& signature, QString* error);
    void add(const char* data, qint64 size);
    // Whether the data added since start() carries the signature; false with the reason otherwise.
    // The check must be started again before another use.
    bool finish(QString* error);

    // Reads the file in pieces and checks its signature.
    static bool verifyFile(const QString& path, const QByteArray& signature, const QByteArray& publicKeyPem,
                           QString* error);

private:
    struct State;
    std::unique_ptr<State> mState;
};

} // namespace tarn::app
