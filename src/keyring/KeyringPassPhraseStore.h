#pragma once

#include <memory>
#include <string>

#include <QString>

#include "slicer/machine/PassPhraseStore.h"

namespace tarn::keyring {

// The pass phrases of the printer interfaces in the system keyring (the Secret Service over D-Bus,
// through QtKeychain and libsecret), under the service name given and the interfaces' keys. It
// never writes a file itself; without a keyring the program uses FilePassPhraseStore instead.
// Every keyring call runs on one keyring thread of the process that runs an event loop, so that any
// thread may call it; calls wait for the keyring's answer. Needs a Qt core application object while
// it is used.
class KeyringPassPhraseStore : public slicer::PassPhraseStore {
public:
    explicit KeyringPassPhraseStore(std::string service);
    ~KeyringPassPhraseStore() override;
    KeyringPassPhraseStore(const KeyringPassPhraseStore&) = delete;
    KeyringPassPhraseStore& operator=(const KeyringPassPhraseStore&) = delete;

    bool store(const std::string& key, const std::string& passPhrase, std::string& error) override;
    std::optional<std::string> load(const std::string& key, std::string& error) override;
    bool erase(const std::string& key, std::string& error) override;

private:
    class Worker;
    static Worker& sharedWorker();

    QString mService;
    Worker& mWorker;
};

// Installs the printer interfaces' pass phrase store for the program: the keyring (service "Marlow
// Pro") when it answers, else the encrypted file of FilePassPhraseStore.h keyed by the user's master
// pass phrase (empty: a key file). Call it once at start-up, after the Qt application object exists.
void installKeyringPassPhraseStore(const std::string& masterPassPhrase = {});

} // namespace tarn::keyring
