#pragma once

#include <memory>
#include <optional>
#include <string>

namespace tarn::slicer {

// Where the pass phrases of the printer interfaces live: the system keyring, reached through an
// implementation that the application installs at start-up (the slicing engine has no keyring
// of its own). Without one, pass phrases stay in memory for the life of the program and are never
// written to a file. Calls may come from any thread, one at a time per call; implementations
// guard themselves.
class PassPhraseStore {
public:
    virtual ~PassPhraseStore() = default;
    // Stores the pass phrase under the key, replacing what it held; false with a reason in error
    // when the keyring refused or could not be reached.
    virtual bool store(const std::string& key, const std::string& passPhrase, std::string& error) = 0;
    // The pass phrase under the key; nothing when there is none, and nothing with a reason in error
    // when the keyring could not be read.
    virtual std::optional<std::string> load(const std::string& key, std::string& error) = 0;
    // Removes the entry of the key; true also when there was none.
    virtual bool erase(const std::string& key, std::string& error) = 0;
};

// Installs the process-wide store (null removes it); the previous one is released once no call
// uses it any more.
void setPassPhraseStore(std::shared_ptr<PassPhraseStore> store);
// The installed store, or null.
std::shared_ptr<PassPhraseStore> passPhraseStore();

} // namespace tarn::slicer
