/*
 * Checks the protocol between objects that remember values and the one static settings store they
 * share: typed reads with a default, registration, and the calls that store or update every
 * registered user. The helper user writes each call it receives into a journal, which lets a test
 * compare the order of calls with the order of construction. The store pointer and the list of
 * users are static and outlive a single test, so a scope object resets the pointer and list sizes
 * are compared with a count taken first.
 */
#include "SettingsTestSupport.h"

#include "tarnAppCore/settings/SettingsUser.h"

namespace tarn::test {
namespace {

using app::GeneralSettings;
using app::SettingsUser;

// A user that remembers a folder and a count, and records the calls in a shared journal.
class RecentFiles : public SettingsUser {
public:
    // The journal is held by reference and shared by copies of the user, so it has to be declared
    // before them and outlive them.
    RecentFiles(std::string name, Names& journal) : mName(std::move(name)), mJournal(journal) {}

    void storeSettings() const override
    {
        mJournal.push_back("store " + mName);
        // The name prefixes the keys, so "First.count" and "Second.count" stay apart in the common
        // store.
        settingsStore(mName + ".count", count);
        settingsStore<std::string>(mName + ".folder", folder);
    }
    void updateFromSettings() override
    {
        mJournal.push_back("update " + mName);
        count = settingsGet(mName + ".count", 0);
        // The explicit type is needed because the literal default would not be deduced as a
        // std::string.
        folder = settingsGet<std::string>(mName + ".folder", "/home");
    }

    int count = 0;
    std::string folder;

private:
    std::string mName;
    Names& mJournal;
};

// Installs a store for the test and removes it afterwards.
struct StoreScope {
    StoreScope() { SettingsUser::setStore(&settings); }
    // The body of a destructor runs before the members are destroyed, so the static pointer is
    // cleared while the settings still exist.
    ~StoreScope() { SettingsUser::setStore(nullptr); }
    GeneralSettings settings;
};

// Adds up how often the given addresses occur in the list: an unregistered user adds 0, and one
// listed twice would add 2.
std::size_t usersIn(const std::vector<const SettingsUser*>& users)
{
    std::size_t found = 0;
    for (const SettingsUser* user : SettingsUser::registeredUsers())
        found += std::count(users.begin(), users.end(), user);
    return found;
}

TEST(SettingsUser, StoringAndReadingValues)
{
    StoreScope store;
    LogCapture log;
    EXPECT_EQ(SettingsUser::settingsGet("RecentFiles.files.count", 0), 0);
    EXPECT_EQ(log.count("[warning] General settings item not found in the store: RecentFiles.files.count, using default "
                        "value"),
              1);

    SettingsUser::settingsStore("key", 5);
    EXPECT_EQ(SettingsUser::settingsGet("key", 0), 5);
    // A float replaces the int; reading it as an int gives the default with a warning naming the key.
    SettingsUser::settingsStore("key", 2.5f);
    EXPECT_TRUE(std::holds_alternative<float>(store.settings.items().at("key")));
    EXPECT_EQ(SettingsUser::settingsGet("key", -1), -1);
    EXPECT_TRUE(log.contains("General settings item of another type in the store: key"));
    // The failed read as an int neither converted nor removed the float.
    EXPECT_EQ(SettingsUser::settingsGet("key", 0.0f), 2.5f);
    SettingsUser::settingsStore("flag", true);
    SettingsUser::settingsStore<std::string>("text", "value");
    EXPECT_TRUE(SettingsUser::settingsGet("flag", false));
    EXPECT_EQ(SettingsUser::settingsGet<std::string>("text", ""), "value");

    // The default comes back by value: a temporary argument is safe.
    const std::string fromTemporary = SettingsUser::settingsGet("missing", std::string("fallback"));
    EXPECT_EQ(fromTemporary, "fallback");
}

TEST(SettingsUser, WithoutAStoreNothingIsKept)
{
    SettingsUser::setStore(nullptr);
    LogCapture log;
    SettingsUser::settingsStore("key", 1);
    EXPECT_EQ(SettingsUser::settingsGet("key", 7), 7);
    // One line comes from the store call and one from the read.
    EXPECT_EQ(log.count("there is no settings store"), 2);
}

TEST(SettingsUser, RegistrationAndTheStoreProtocol)
{
    StoreScope store;
    Names journal;
    // Other users may already be registered in the process, so sizes and indexes below are
    // relative to this count.
    const std::size_t before = SettingsUser::registeredUsers().size();
    SettingsUser::storeAll();
    EXPECT_TRUE(journal.empty());
    {
        RecentFiles first("First", journal);
        RecentFiles second("Second", journal);
        EXPECT_EQ(SettingsUser::registeredUsers().size(), before + 2);
        EXPECT_EQ(SettingsUser::registeredUsers()[before], &first);
        EXPECT_EQ(SettingsUser::registeredUsers()[before + 1], &second);
        // A second registration changes nothing.
        first.registerUser();
        EXPECT_EQ(SettingsUser::registeredUsers().size(), before + 2);

        first.count = 3;
        first.folder = "/models";
        SettingsUser::storeAll();
        EXPECT_EQ(journal, (Names{"store First", "store Second"}));
        journal.clear();
        // Wiped so that the 3 and "/models" expected below can only come from the store.
        first.count = 0;
        first.folder.clear();
        {
            LogCapture quiet;
            SettingsUser::updateAll();
        }
        EXPECT_EQ(journal, (Names{"update First", "update Second"}));
        EXPECT_EQ(first.count, 3);
        EXPECT_EQ(first.folder, "/models");

        // Destroying one user removes it only; a copy is a user of its own.
        {
            RecentFiles middle("Middle", journal);
            RecentFiles copy = middle;
            EXPECT_EQ(usersIn({&middle, &copy}), 2u);
        }
        EXPECT_EQ(SettingsUser::registeredUsers().size(), before + 2);
        EXPECT_EQ(SettingsUser::registeredUsers()[before + 1], &second);
        second.unregisterUser();
        second.unregisterUser();
        EXPECT_EQ(SettingsUser::registeredUsers().size(), before + 1);
    }
    // The destructor of the second user, already unregistered by hand, leaves the list alone as
    // well.
    EXPECT_EQ(SettingsUser::registeredUsers().size(), before);
}

} // namespace
} // namespace tarn::test
