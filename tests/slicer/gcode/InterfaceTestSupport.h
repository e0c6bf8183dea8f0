#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "slicer/gcode/FilePrinterInterface.h"
#include "slicer/machine/PassPhraseStore.h"
#include "slicer/machine/PrinterInterface.h"

namespace tarn::slicer::test {

// Waits on this thread, which runs no event loop, until the condition holds (an interface's worker
// reports, a server is asked), for at most the time given; whether it holds.
inline bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Every report of an interface, in order; safe to fill from the interface's worker thread.
class ReportLog {
public:
    struct Entry {
        std::string signal;
        PrinterResponse response;
    };

    void attach(PrinterInterface& target)
    {
        target.reportProgress.connect(std::function<void(PrinterResponse)>([this](PrinterResponse r) { add("progress", r); }));
        target.response.connect(std::function<void(PrinterResponse)>([this](PrinterResponse r) { add("response", r); }));
        target.done.connect(std::function<void(PrinterResponse)>([this](PrinterResponse r) { add("done", r); }));
    }

    std::vector<Entry> entries() const
    {
        std::lock_guard lock(mMutex);
        return mEntries;
    }

    // "signal function message [value/whole] [success]" per report.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const Entry& entry : entries()) {
            std::string text = entry.signal + " " + std::to_string(static_cast<unsigned long long>(entry.response.function));
            if (const auto* message = entry.response.get<std::string>("message"))
                text += " " + *message;
            if (const auto* value = entry.response.get<float>("value"))
                text += " " + std::to_string(*value) + "/" + std::to_string(*entry.response.get<float>("whole"));
            if (const auto* success = entry.response.get<bool>("success"))
                text += *success ? " ok" : " failed";
            out.push_back(text);
        }
        return out;
    }

private:
    void add(const char* signal, const PrinterResponse& response)
    {
        std::lock_guard lock(mMutex);
        mEntries.push_back({signal, response});
    }

    mutable std::mutex mMutex;
    std::vector<Entry> mEntries;
};

// A keyring in memory.
class MemoryPassPhraseStore : public PassPhraseStore {
public:
    bool store(const std::string& key, const std::string& passPhrase, std::string& error) override
    {
        std::lock_guard lock(mutex);
        if (refuse) {
            error = "refused";
            return false;
        }
        entries[key] = passPhrase;
        return true;
    }
    std::optional<std::string> load(const std::string& key, std::string&) override
    {
        std::lock_guard lock(mutex);
        const auto found = entries.find(key);
        if (found == entries.end())
            return std::nullopt;
        return found->second;
    }
    bool erase(const std::string& key, std::string&) override
    {
        std::lock_guard lock(mutex);
        entries.erase(key);
        return true;
    }

    std::mutex mutex;
    std::map<std::string, std::string> entries;
    bool refuse = false;
};

// Installs a store for the lifetime of the object and removes it afterwards.
class InstalledStore {
public:
    InstalledStore() : store(std::make_shared<MemoryPassPhraseStore>()) { setPassPhraseStore(store); }
    ~InstalledStore() { setPassPhraseStore(nullptr); }
    std::shared_ptr<MemoryPassPhraseStore> store;
};

} // namespace tarn::slicer::test
