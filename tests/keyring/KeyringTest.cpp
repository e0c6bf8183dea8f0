/*
 * Runs the pass phrase store that sits on the system keyring, first directly and then through a
 * printer interface bound to it. Both tests create the Qt application object before touching the
 * store, and both erase the entry they wrote, since the keyring outlives the test program.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include <QCoreApplication>

#include "keyring/KeyringPassPhraseStore.h"
#include "slicer/machine/PrinterInterface.h"

namespace tarn::keyring::test {
namespace {

// The keyring jobs need a Qt application object; one for the whole test program.
QCoreApplication& application()
{
    // QCoreApplication keeps references to argc and argv, so they are static like the object
    // itself. The name is a writable array because argv holds non-const pointers.
    static int argc = 1;
    static char name[] = "tarn_keyring_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

TEST(Keyring, StoresReadsAndErasesPassPhrases)
{
    application();
    KeyringPassPhraseStore store("Marlow Pro test");
    std::string error;
    const std::string secret("p\xC3\xA4ss \x01 phrase", 14);
    ASSERT_TRUE(store.store("10:Kestrel K1/Upload", secret, error)) << error;
    EXPECT_EQ(store.load("10:Kestrel K1/Upload", error).value_or("<none>"), secret) << error;
    // A missing entry gives no value but is not an error.
    EXPECT_FALSE(store.load("10:Kestrel K1/Other", error).has_value());
    EXPECT_TRUE(error.empty()) << error;
    // Another thread reaches the same keyring.
    std::optional<std::string> fromThread;
    // Joined within the same statement, so the captured references stay valid and fromThread is
    // complete before it is read.
    std::thread([&] {
        std::string threadError;
        fromThread = store.load("10:Kestrel K1/Upload", threadError);
    }).join();
    EXPECT_EQ(fromThread.value_or("<none>"), secret);
    EXPECT_TRUE(store.erase("10:Kestrel K1/Upload", error)) << error;
    EXPECT_FALSE(store.load("10:Kestrel K1/Upload", error).has_value());
    EXPECT_TRUE(store.erase("10:Kestrel K1/Upload", error)) << error;
}

TEST(Keyring, InterfacesKeepTheirPassPhrasesThere)
{
    application();
    auto store = std::make_shared<KeyringPassPhraseStore>("Marlow Pro test");
    slicer::setPassPhraseStore(store);
    slicer::PrinterInterface entry;
    entry.setName("Upload");
    entry.setPass("from a document");
    // The pass phrase was set before binding, so binding has to move it into the store under the
    // interface's key.
    entry.bindPassPhrase("Kestrel K1");
    std::string error;
    EXPECT_EQ(store->load(entry.passPhraseKey(), error).value_or("<none>"), "from a document");
    EXPECT_EQ(entry.pass(), "from a document");
    // Setting an empty pass phrase removes the entry instead of storing an empty one.
    entry.setPass("");
    EXPECT_FALSE(store->load(entry.passPhraseKey(), error).has_value());
    // The store was set for the whole program, not for this entry, so it is taken out again to
    // keep it from reaching later tests.
    slicer::setPassPhraseStore(nullptr);
}

} // namespace
} // namespace tarn::keyring::test
