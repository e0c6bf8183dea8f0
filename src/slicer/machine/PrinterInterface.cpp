#include "slicer/machine/PrinterInterface.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <list>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "slicer/machine/PassPhraseStore.h"

namespace tarn::slicer {

namespace {

// Every table published so far, kept alive for the readers that still hold one; each registration
// publishes a new, complete table in dispatch order.
struct PrinterInterfaceTables {
    std::mutex mutex;
    std::vector<InheritanceEntry<PrinterInterface>> entries;
    std::list<InheritanceTable<PrinterInterface>> published{InheritanceTable<PrinterInterface>()};
    std::atomic<const InheritanceTable<PrinterInterface>*> current{&published.front()};
};

PrinterInterfaceTables& printerInterfaceTables()
{
    static PrinterInterfaceTables tables;
    return tables;
}

std::size_t printerInterfaceRank(const char* tag)
{
    for (std::size_t rank = 0; rank < printerInterfaceTags.size(); ++rank) {
        if (tag != nullptr && std::strcmp(tag, printerInterfaceTags[rank]) == 0)
            return rank;
    }
    throw std::invalid_argument(std::string("Unknown printer interface tag: ") + (tag ? tag : "(null)"));
}

// Operation texts of the messages.
constexpr const char* uploadText = "Gcode upload/Export";
constexpr const char* statusText = "Status request";
constexpr const char* commandText = "Command exchange";
constexpr const char* connectText = "Connect";
constexpr const char* disconnectText = "Disconnect";

bool hasFunction(PrinterInterfaceFunction set, PrinterInterfaceFunction function)
{
    return (set & function) != PrinterInterfaceFunction::None;
}

// The pass phrase of the operation running on this thread, and its interface: an operation of an
// interface that needs authentication reads the keyring once, on the thread that runs it, and
// pass() answers from here for the rest of the operation.
thread_local const PrinterInterface* tOperationInterface = nullptr;
thread_local std::string tOperationPassPhrase;

// Holds the pass phrase for one operation on the running thread and forgets it at the end.
class OperationPassPhrase {
public:
    OperationPassPhrase(const PrinterInterface& printerInterface, bool needed)
    {
        if (!needed || tOperationInterface == &printerInterface)
            return;
        std::string phrase = printerInterface.pass();
        mMissing = phrase.empty();
        mOuter = tOperationInterface;
        mOuterPhrase.swap(tOperationPassPhrase);
        tOperationPassPhrase = std::move(phrase);
        tOperationInterface = &printerInterface;
        mHolding = true;
    }
    ~OperationPassPhrase()
    {
        if (!mHolding)
            return;
        std::fill(tOperationPassPhrase.begin(), tOperationPassPhrase.end(), '\0');
        tOperationPassPhrase.swap(mOuterPhrase);
        tOperationInterface = mOuter;
    }
    OperationPassPhrase(const OperationPassPhrase&) = delete;
    OperationPassPhrase& operator=(const OperationPassPhrase&) = delete;

    bool missing() const { return mMissing; }

private:
    const PrinterInterface* mOuter = nullptr;
    std::string mOuterPhrase;
    bool mHolding = false;
    bool mMissing = false;
};

struct PassPhraseStoreSlot {
    std::mutex mutex;
    std::shared_ptr<PassPhraseStore> store;
};

PassPhraseStoreSlot& passPhraseStoreSlot()
{
    static PassPhraseStoreSlot slot;
    return slot;
}

} // namespace

void setPassPhraseStore(std::shared_ptr<PassPhraseStore> store)
{
    PassPhraseStoreSlot& slot = passPhraseStoreSlot();
    std::lock_guard lock(slot.mutex);
    slot.store = std::move(store);
}

std::shared_ptr<PassPhraseStore> passPhraseStore()
{
    PassPhraseStoreSlot& slot = passPhraseStoreSlot();
    std::lock_guard lock(slot.mutex);
    return slot.store;
}

PrinterInterface::PrinterInterface() = default;

PrinterInterface::PrinterInterface(const PrinterInterfaceFunction& functions, bool needsAuthentication,
                                   bool needsConnection, const DestinationType& destinationType)
    : mNeedsAuthentication(needsAuthentication),
      mDestinationType(destinationType),
      mNeedsConnection(needsConnection),
      mFunctions(functions)
{
}

PrinterInterface::PrinterInterface(const PrinterInterface& other)
    : mNeedsAuthentication(other.mNeedsAuthentication),
      mUser(other.mUser),
      mPassPhrase(other.mPassPhrase),
      mDestinationType(other.mDestinationType),
      mDestination(other.mDestination),
      mFileName(other.mFileName),
      mNeedsConnection(other.mNeedsConnection),
      mConnected(other.mConnected),
      mName(other.mName),
      mFunctions(other.mFunctions),
      mPrinterKey(other.mPrinterKey),
      mKeyringKey(other.mKeyringKey)
{
}

PrinterInterface::PrinterInterface(PrinterInterface&& other) noexcept
    : mNeedsAuthentication(other.mNeedsAuthentication),
      mUser(std::move(other.mUser)),
      mPassPhrase(std::move(other.mPassPhrase)),
      mDestinationType(other.mDestinationType),
      mDestination(std::move(other.mDestination)),
      mFileName(std::move(other.mFileName)),
      mNeedsConnection(other.mNeedsConnection),
      mConnected(other.mConnected),
      mName(std::move(other.mName)),
      mFunctions(other.mFunctions),
      mPrinterKey(std::move(other.mPrinterKey)),
      mKeyringKey(std::move(other.mKeyringKey))
{
}

PrinterInterface& PrinterInterface::operator=(const PrinterInterface& other)
{
    if (this != &other) {
        mUser = other.mUser;
        mPassPhrase = other.mPassPhrase;
        mDestination = other.mDestination;
        mFileName = other.mFileName;
        mNeedsConnection = other.mNeedsConnection;
        mConnected = other.mConnected;
        mName = other.mName;
        mPrinterKey = other.mPrinterKey;
        mKeyringKey = other.mKeyringKey;
    }
    return *this;
}

PrinterInterface& PrinterInterface::operator=(PrinterInterface&& other) noexcept
{
    if (this != &other) {
        mUser = std::move(other.mUser);
        mPassPhrase = std::move(other.mPassPhrase);
        mDestination = std::move(other.mDestination);
        mFileName = std::move(other.mFileName);
        mNeedsConnection = other.mNeedsConnection;
        mConnected = other.mConnected;
        mName = std::move(other.mName);
        mPrinterKey = std::move(other.mPrinterKey);
        mKeyringKey = std::move(other.mKeyringKey);
    }
    return *this;
}

PrinterInterface::~PrinterInterface()
{
    waitForLastOperation();
}

void PrinterInterface::waitForLastOperation()
{
    if (mLastOperation.valid())
        mLastOperation.wait();
}

PrinterInterface* PrinterInterface::clone() const
{
    return new PrinterInterface(*this);
}

std::string PrinterInterface::id() const
{
    return mName;
}

void PrinterInterface::upload(const PrinterCommands&) {}
void PrinterInterface::getStatus(const std::string&) {}
void PrinterInterface::sendCommand(const std::string&) {}
void PrinterInterface::connect() {}
void PrinterInterface::disconnect() {}

bool PrinterInterface::checkSupportedAndUser(PrinterInterfaceFunction function, const char* text)
{
    if (!hasFunction(mFunctions, function)) {
        raiseDone(function, false,
                  std::string(text) + " is not supported with PrinterInterface: " + mName + " - " + id());
        return false;
    }
    // The pass phrase is checked by the operation itself (startFunction), on its own thread: a
    // keyring call waits for the keyring's answer, and the caller may be the GUI thread.
    if (mNeedsAuthentication && mUser.empty()) {
        raiseDone(function, false, "User/Pass needed for PrinterInterface: " + mName + " - " + id());
        return false;
    }
    return true;
}

bool PrinterInterface::checkOperation(PrinterInterfaceFunction function, const char* text)
{
    if (mNeedsConnection && !mConnected) {
        raiseDone(function, false,
                  std::string(text) + " is not possible in disconnected state with PrinterInterface: " + mName + " - "
                      + id());
        return false;
    }
    return checkSupportedAndUser(function, text);
}

void PrinterInterface::run(PrinterInterfaceFunction function, const char* text, const std::function<void()>& callable)
{
    try {
        raiseReportProgress(function, 0.0f, 1.0f, "Starting " + mName + " " + id());
        callable();
    } catch (const std::exception& error) {
        raiseDone(function, false, std::string("Exception caught during ") + text + " " + error.what());
    } catch (const std::string& error) {
        raiseDone(function, false, std::string("Exception caught during ") + text + " " + error);
    } catch (const char* error) {
        raiseDone(function, false, std::string("Exception caught during ") + text + " " + (error ? error : ""));
    } catch (...) {
        raiseDone(function, false, std::string("Unhandled exception caught during ") + text);
    }
}

bool PrinterInterface::startFunction(PrinterInterfaceFunction function, const char* text,
                                     std::function<void()> callable, bool async)
{
    // An interface that needs authentication reads its pass phrase once per operation, on the
    // thread that runs it; without one the operation is refused with its done report (an
    // asynchronous start has returned true by then).
    const auto refusedForPassPhrase = [this, function](const OperationPassPhrase& phrase) {
        if (!phrase.missing())
            return false;
        raiseDone(function, false, "User/Pass needed for PrinterInterface: " + mName + " - " + id());
        return true;
    };
    if (!async) {
        const OperationPassPhrase phrase(*this, mNeedsAuthentication);
        if (refusedForPassPhrase(phrase))
            return false;
        run(function, text, callable);
        return true;
    }
    // The previous operation finishes before the next one starts: two operations running at once
    // would emit the same signals from two threads, and signals take no lock.
    waitForLastOperation();
    mLastOperation = std::async(std::launch::async,
                                [this, function, text, callable = std::move(callable), refusedForPassPhrase] {
                                    const OperationPassPhrase phrase(*this, mNeedsAuthentication);
                                    if (refusedForPassPhrase(phrase))
                                        return;
                                    run(function, text, callable);
                                });
    return true;
}

bool PrinterInterface::uploadAsync(const PrinterCommands& commands)
{
    if (!checkOperation(PrinterInterfaceFunction::Upload, uploadText))
        return false;
    return startFunction(PrinterInterfaceFunction::Upload, uploadText, [this, &commands] { upload(commands); }, true);
}

bool PrinterInterface::uploadBlocking(const PrinterCommands& commands)
{
    if (!checkOperation(PrinterInterfaceFunction::Upload, uploadText))
        return false;
    return startFunction(PrinterInterfaceFunction::Upload, uploadText, [this, &commands] { upload(commands); }, false);
}

bool PrinterInterface::getStatusAsync(const std::string& request)
{
    if (!checkOperation(PrinterInterfaceFunction::Status, statusText))
        return false;
    return startFunction(PrinterInterfaceFunction::Status, statusText, [this, request] { getStatus(request); }, true);
}

bool PrinterInterface::getStatusBlocking(const std::string& request)
{
    if (!checkOperation(PrinterInterfaceFunction::Status, statusText))
        return false;
    return startFunction(PrinterInterfaceFunction::Status, statusText, [this, &request] { getStatus(request); }, false);
}

bool PrinterInterface::sendCommandAsync(const std::string& command)
{
    if (!checkOperation(PrinterInterfaceFunction::Status, commandText))
        return false;
    return startFunction(PrinterInterfaceFunction::Status, commandText, [this, command] { sendCommand(command); }, true);
}

bool PrinterInterface::sendCommandBlocking(const std::string& command)
{
    if (!checkOperation(PrinterInterfaceFunction::Status, commandText))
        return false;
    return startFunction(PrinterInterfaceFunction::Status, commandText, [this, &command] { sendCommand(command); },
                         false);
}

bool PrinterInterface::connectIfNeededAsync()
{
    if (mConnected || !mNeedsConnection)
        return true;
    if (!checkSupportedAndUser(PrinterInterfaceFunction::Connect, connectText))
        return false;
    return startFunction(PrinterInterfaceFunction::Connect, connectText, [this] { connect(); }, true);
}

bool PrinterInterface::connectIfNeededBlocking()
{
    if (mConnected || !mNeedsConnection)
        return true;
    if (!checkSupportedAndUser(PrinterInterfaceFunction::Connect, connectText))
        return false;
    return startFunction(PrinterInterfaceFunction::Connect, connectText, [this] { connect(); }, false);
}

bool PrinterInterface::disconnectIfNeededAsync()
{
    if (!mConnected || !mNeedsConnection)
        return true;
    if (!checkSupportedAndUser(PrinterInterfaceFunction::Disconnect, disconnectText))
        return false;
    return startFunction(PrinterInterfaceFunction::Disconnect, disconnectText, [this] { disconnect(); }, true);
}

bool PrinterInterface::disconnectIfNeededBlocking()
{
    if (!mConnected || !mNeedsConnection)
        return true;
    if (!checkSupportedAndUser(PrinterInterfaceFunction::Disconnect, disconnectText))
        return false;
    return startFunction(PrinterInterfaceFunction::Disconnect, disconnectText, [this] { disconnect(); }, false);
}

void PrinterInterface::raiseReportProgress(PrinterInterfaceFunction function, float value, float whole,
                                           std::string message)
{
    PrinterResponse report{this, id(), function, {}};
    report.values.max_load_factor(1.0f);
    report.values.emplace("value", value);
    report.values.emplace("whole", whole);
    report.values.emplace("message", std::move(message));
    reportProgress(report);
}

void PrinterInterface::raiseDone(PrinterInterfaceFunction function, bool success, std::string message)
{
    PrinterResponse report{this, id(), function, {}};
    report.values.max_load_factor(1.0f);
    report.values.emplace("success", success);
    report.values.emplace("message", std::move(message));
    done(report);
}

void PrinterInterface::raiseResponse(std::string message)
{
    PrinterResponse report{this, id(), PrinterInterfaceFunction::Response, {}};
    report.values.max_load_factor(1.0f);
    report.values.emplace("message", std::move(message));
    response(report);
}

bool PrinterInterface::cancel()
{
    return mCancelRequested.exchange(true);
}

std::string PrinterInterface::passPhraseKey() const
{
    if (mPrinterKey.empty())
        return {};
    return std::to_string(mPrinterKey.size()) + ":" + mPrinterKey + "/" + mName;
}

bool PrinterInterface::storeInKeyring(const std::string& pass) const
{
    const std::string key = passPhraseKey();
    const std::shared_ptr<PassPhraseStore> store = passPhraseStore();
    if (key.empty() || !store)
        return false;
    std::string error;
    if (!store->store(key, pass, error)) {
        spdlog::warn("The pass phrase of the printer interface \"{}\" could not be stored in the keyring ({}); it is "
                  "kept in memory until the program ends and never written to a file",
                  mName, error);
        return false;
    }
    // The former entry stays: a copy of this interface (a duplicated printer) may still read it.
    mKeyringKey = key;
    return true;
}

std::string PrinterInterface::pass() const
{
    if (!mPassPhrase.empty())
        return mPassPhrase;
    if (tOperationInterface == this)
        return tOperationPassPhrase;
    const std::string key = passPhraseKey();
    const std::shared_ptr<PassPhraseStore> store = passPhraseStore();
    if (key.empty() || !store)
        return {};
    std::string error;
    if (std::optional<std::string> found = store->load(key, error)) {
        mKeyringKey = key;
        return *found;
    }
    if (!error.empty()) {
        log::error("The pass phrase of the printer interface \"{}\" could not be read from the keyring: {}", mName,
                   error);
        return {};
    }
    // Stored under the interface's former name: copy it to the current key.
    if (std::optional<std::string> former = copyFromFormerEntry(mKeyringKey))
        return *former;
    return {};
}

std::optional<std::string> PrinterInterface::copyFromFormerEntry(const std::string& formerKey) const
{
    const std::string key = passPhraseKey();
    const std::shared_ptr<PassPhraseStore> store = passPhraseStore();
    if (formerKey.empty() || key.empty() || formerKey == key || !store)
        return std::nullopt;
    std::string error;
    if (store->load(key, error) || !error.empty())
        return std::nullopt;
    std::optional<std::string> former = store->load(formerKey, error);
    if (!former)
        return std::nullopt;
    if (storeInKeyring(*former))
        log::info("The pass phrase of the printer interface \"{}\" was copied to its new keyring entry", mName);
    return former;
}

void PrinterInterface::setPass(const std::string& pass)
{
    const std::string key = passPhraseKey();
    const std::shared_ptr<PassPhraseStore> store = passPhraseStore();
    if (!key.empty() && store) {
        std::string error;
        if (pass.empty()) {
            mPassPhrase.clear();
            if (!store->erase(key, error))
                spdlog::warn("The keyring entry of the printer interface \"{}\" could not be removed: {}", mName, error);
            return;
        }
        if (storeInKeyring(pass)) {
            mPassPhrase.clear();
            return;
        }
    } else if (!pass.empty() && !store) {
        spdlog::warn("No keyring: the pass phrase of the printer interface \"{}\" is kept in memory until the program "
                  "ends and never written to a file",
                  mName);
    }
    mPassPhrase = pass;
}

void PrinterInterface::bindPassPhrase(const std::string& printerKey)
{
    // A printer that was renamed or duplicated gets a new key: its pass phrases are copied to the
    // new entries now, because the key they were stored under is not kept anywhere once the
    // program ends.
    const std::string formerKey = mKeyringKey.empty() ? passPhraseKey() : mKeyringKey;
    mPrinterKey = printerKey;
    if (mPassPhrase.empty()) {
        copyFromFormerEntry(formerKey);
        return;
    }
    if (storeInKeyring(mPassPhrase)) {
        mPassPhrase.clear();
    } else if (!passPhraseStore()) {
        spdlog::warn("No keyring: the pass phrase of the printer interface \"{}\" is kept in memory until the program "
                  "ends and never written to a file",
                  mName);
    }
}

void PrinterInterface::adjustStoredForm(nlohmann::json& json) const
{
    if (json.is_object() && json.contains("PassPhrase"))
        json["PassPhrase"] = "";
}

void PrinterInterface::deserialized()
{
    // A pass phrase read from a document stays in memory until the printer binds the interface,
    // which moves it into the keyring.
    if (!mPassPhrase.empty() && !mPrinterKey.empty())
        bindPassPhrase(mPrinterKey);
}


void registerPrinterInterfaceEntry(const InheritanceEntry<PrinterInterface>& entry)
{
    const std::size_t rank = printerInterfaceRank(entry.tag);
    PrinterInterfaceTables& tables = printerInterfaceTables();
    std::lock_guard lock(tables.mutex);
    auto position = tables.entries.begin();
    for (; position != tables.entries.end(); ++position) {
        const std::size_t other = printerInterfaceRank(position->tag);
        if (other == rank) {
            log::error("Printer interface tag {} is registered already; the first class keeps it", entry.tag);
            return;
        }
        if (other > rank)
            break;
    }
    InheritanceEntry<PrinterInterface> stored = entry;
    stored.tag = printerInterfaceTags[rank];
    tables.entries.insert(position, stored);
    tables.published.emplace_back(tables.entries);
    tables.current.store(&tables.published.back(), std::memory_order_release);
}

} // namespace tarn::slicer

namespace tarn {

template <>
const InheritanceTable<slicer::PrinterInterface>& inheritanceOf<slicer::PrinterInterface>()
{
    return *slicer::printerInterfaceTables().current.load(std::memory_order_acquire);
}

} // namespace tarn
