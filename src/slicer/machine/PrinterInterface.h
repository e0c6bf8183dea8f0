#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <future>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/Signal.h"
#include "reflection/EnumNames.h"
#include "reflection/Inheritance.h"
#include "reflection/Property.h"
#include "slicer/machine/OwnedKeyedList.h"
#include "slicer/machine/PrinterResponse.h"

namespace tarn::slicer {

class PrinterCommands;

// The base of a printer's output interfaces: the ways in which a slice result leaves the program
// (a G-code file, a command run on a file, a network upload, a serial port). It holds what the user
// configures (name, user, pass phrase, destination, file name), the capabilities its class fixes
// at construction (operations, authentication, connection, destination type), the connection
// state and a cancel flag. Each operation runs asynchronously on a thread of its own or blocking
// on the caller's, after common checks, and reports through three signals on the thread that runs
// it: progress, free responses and one completion per operation.
//
// The kinds register with registerPrinterInterface (PrinterInterfaceRegistration.h) under their
// tags before printers are read, written or copied. Stored texts, read and written by path and in
// the printer's stored form: "Name" (the key in the printer's list), "User", "PassPhrase",
// "Destination", "Filename". The pass phrase is never stored: it lives in the system keyring
// (PassPhraseStore.h) under the key of its printer and its name, and the stored "PassPhrase" is
// always empty (a pass phrase met while reading moves into the keyring).
//
// A class derived from it whose operations use its own members waits for the last asynchronous
// operation in its destructor (waitForLastOperation), since the base's destructor runs too late.
class PrinterInterface {
public:
    enum class DestinationType : std::int32_t {
        None = 0,
        File = 1,
        Url = 2,
        CommandLine = 3,
        SerialPort = 4,
    };

    PrinterInterface();
    PrinterInterface(const PrinterInterfaceFunction& functions, bool needsAuthentication, bool needsConnection,
                     const DestinationType& destinationType);
    // Copies take everything but the signals' connections, the cancel flag and the running
    // operation.
    PrinterInterface(const PrinterInterface& other);
    PrinterInterface(PrinterInterface&& other) noexcept;
    // Assignment takes the configuration and the connection state; the target keeps its
    // capabilities, signals, cancel flag and running operation.
    PrinterInterface& operator=(const PrinterInterface& other);
    PrinterInterface& operator=(PrinterInterface&& other) noexcept;
    // Waits for a still running asynchronous operation first.
    virtual ~PrinterInterface();

    // A new copy of the object's own class, owned by the caller.
    virtual PrinterInterface* clone() const;
    // The interface in messages and reports: its name, unless the class says otherwise.
    virtual std::string id() const;
    // The operations themselves; the base's do nothing. Each raises its own progress reports and
    // one done report, or throws (the run turns the exception into the done report).
    virtual void upload(const PrinterCommands& commands);
    virtual void getStatus(const std::string& request);
    virtual void sendCommand(const std::string& command);
    virtual void connect();
    virtual void disconnect();

    // Start the operation on a new thread; true when it started (the commands of an upload are
    // held by reference: the caller keeps them alive until the done report), false after a refusal
    // (and its done report). A second call waits until the previous operation has finished.
    bool uploadAsync(const PrinterCommands& commands);
    bool getStatusAsync(const std::string& request);
    bool sendCommandAsync(const std::string& command);
    bool connectIfNeededAsync();
    bool disconnectIfNeededAsync();
    // The same on the calling thread; true when the operation ran.
    bool uploadBlocking(const PrinterCommands& commands);
    bool getStatusBlocking(const std::string& request);
    bool sendCommandBlocking(const std::string& command);
    bool connectIfNeededBlocking();
    bool disconnectIfNeededBlocking();

    void raiseReportProgress(PrinterInterfaceFunction function, float value, float whole, std::string message);
    void raiseDone(PrinterInterfaceFunction function, bool success, std::string message);
    void raiseResponse(std::string message);

    // Sets the cancel flag; returns its previous value. The flag stays set.
    bool cancel();
    bool cancelRequested() const { return mCancelRequested.load(); }

    const std::string& name() const { return mName; }
    void setName(const std::string& name) { mName = name; }
    const std::string& user() const { return mUser; }
    void setUser(const std::string& user) { mUser = user; }
    const std::string& destination() const { return mDestination; }
    void setDestination(const std::string& destination) { mDestination = destination; }
    const std::string& fileName() const { return mFileName; }
    void setFileName(const std::string& fileName) { mFileName = fileName; }
    // The pass phrase: the one held in memory, else the keyring's under passPhraseKey(); empty
    // when there is none.
    std::string pass() const;
    // Stores the pass phrase in the keyring when the interface belongs to a printer and a keyring
    // is installed (an empty one removes the entry); otherwise, or when the keyring refuses, it
    // stays in memory only (with a warning). Never written to a file.
    void setPass(const std::string& pass);
    // Ties the interface to its printer: the keyring key of its pass phrase is made of the
    // printer's key and its name. A pass phrase held in memory moves into the keyring.
    void bindPassPhrase(const std::string& printerKey);
    // The keyring key: the length of the printer's key, ':', the printer's key, '/' and the name;
    // empty while the interface belongs to no printer.
    std::string passPhraseKey() const;

    DestinationType destinationType() const { return mDestinationType; }
    bool needsAuthentication() const { return mNeedsAuthentication; }
    bool needsConnection() const { return mNeedsConnection; }
    bool connected() const { return mConnected; }
    PrinterInterfaceFunction functions() const { return mFunctions; }

    // The stored form holds no pass phrase.
    void adjustStoredForm(nlohmann::json& json) const;
    // A pass phrase read from a document is taken out of the stored text.
    void deserialized();

    Signal<void(PrinterResponse)> reportProgress;
    Signal<void(PrinterResponse)> response;
    Signal<void(PrinterResponse)> done;

protected:
    // Runs callable as the operation function: the start report, then the call, with exceptions
    // turned into a failed done report; on a new thread (async) or on the caller's.
    bool startFunction(PrinterInterfaceFunction function, const char* text, std::function<void()> callable,
                       bool async);
    void setConnected(bool connected) { mConnected = connected; }
    // Waits until the last asynchronous operation has finished.
    void waitForLastOperation();

private:
    // The checks of upload, status and command; false after the refusal's done report.
    bool checkOperation(PrinterInterfaceFunction function, const char* text);
    bool checkSupportedAndUser(PrinterInterfaceFunction function, const char* text);
    void run(PrinterInterfaceFunction function, const char* text, const std::function<void()>& callable);
    bool storeInKeyring(const std::string& pass) const;
    // Copies the pass phrase stored under formerKey to the current key when the current key holds
    // none; the former entry stays. The copied pass phrase, or nothing.
    std::optional<std::string> copyFromFormerEntry(const std::string& formerKey) const;

    std::atomic<bool> mCancelRequested{false};
    bool mNeedsAuthentication = false;
    std::string mUser;
    // The pass phrase while it is held in memory: before its interface belongs to a printer,
    // without a keyring, or when the keyring refused it. Reflected as "PassPhrase", never stored.
    std::string mPassPhrase;
    DestinationType mDestinationType = DestinationType::None;
    std::string mDestination;
    std::string mFileName;
    bool mNeedsConnection = false;
    bool mConnected = false;
    std::string mName = "PrinterInterface";
    PrinterInterfaceFunction mFunctions = PrinterInterfaceFunction::None;
    // The key of the printer the interface belongs to, and the keyring key its pass phrase was
    // last stored or found under (so that a renamed interface finds and moves it).
    std::string mPrinterKey;
    mutable std::string mKeyringKey;
    std::future<void> mLastOperation;

public:
    TARN_PROPERTIES(PrinterInterface,
        TARN_PROP_NAMED("Name", mName),
        TARN_PROP_NAMED("User", mUser),
        TARN_PROP_NAMED("PassPhrase", mPassPhrase),
        TARN_PROP_NAMED("Destination", mDestination),
        TARN_PROP_NAMED("Filename", mFileName))
};

// The key of an interface in the printer's list: its name.
struct PrinterInterfaceKeySelector {
    using element_type = PrinterInterface*;
    // A name or position that names no interface reads as nothing by path; writes and comparisons
    // through it log an error and give false.
    static constexpr bool missingElementIsEmpty = true;

    std::string operator()(PrinterInterface* const& printerInterface) const
    {
        return printerInterface ? printerInterface->name() : std::string();
    }
};

// The printer's interfaces, keyed by name and owned by the printer.
using PrinterInterfaces = OwnedKeyedList<PrinterInterfaceKeySelector>;

// The tags of the interface kinds in their dispatch order: an interface is written under, and a
// stored element is read as, the first registered kind in this order that fits. A kind comes
// before the kinds it derives from (the command-line interface is a file interface).
inline constexpr std::array<const char*, 6> printerInterfaceTags = {
    "RillPrinterInterface", "ArdentPrinterInterface", "Inheritance",
    "CommandLinePrinterInterface", "FilePrinterInterface", "SerialPrinterInterface"};

// Adds a kind to the dispatch (see registerPrinterInterface). A tag outside printerInterfaceTags
// throws std::invalid_argument; a tag registered before keeps its first class (logged).
void registerPrinterInterfaceEntry(const InheritanceEntry<PrinterInterface>& entry);

} // namespace tarn::slicer

TARN_DECLARE_INHERITANCE(tarn::slicer::PrinterInterface)
