#include "keyring/KeyringPassPhraseStore.h"

#include "keyring/FilePassPhraseStore.h"

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include <QEventLoop>
#include <QObject>

#include <qt5keychain/keychain.h>

namespace tarn::keyring {

namespace {

// Runs one keyring job to its end on the calling thread, whose event loop delivers its answer.
void runJob(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    // A pass phrase is never written to a plain file when no keyring answers.
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

std::string errorText(const QKeychain::Job& job)
{
    return job.errorString().toStdString() + " (keyring error " + std::to_string(static_cast<int>(job.error())) + ")";
}

} // namespace

// The thread that owns every keyring job of the process. QtKeychain answers its jobs through one
// object that lives in the thread of the first job, so all jobs run on this one thread, each in an
// event loop of its own; it lives until the process ends. Calls reach it through a standard queue
// and promise.
class KeyringPassPhraseStore::Worker {
public:
    Worker() : mThread([this] { serve(); }) {}
    // Never called: the worker is never destroyed (see sharedWorker()).
    ~Worker()
    {
        {
            std::lock_guard lock(mMutex);
            mStopping = true;
        }
        mWake.notify_one();
        mThread.join();
    }

    // Runs the call on the worker thread and waits for it; an exception of the call reaches the
    // caller.
    void call(const std::function<void()>& body)
    {
        std::lock_guard serial(mCallMutex);
        std::promise<void> finished;
        std::future<void> waited = finished.get_future();
        {
            std::lock_guard lock(mMutex);
            mTask = [&body, &finished] {
                try {
                    body();
                    finished.set_value();
                } catch (...) {
                    finished.set_exception(std::current_exception());
                }
            };
        }
        mWake.notify_one();
        waited.get();
    }

private:
    void serve()
    {
        while (true) {
            std::function<void()> task;
            {
                std::unique_lock lock(mMutex);
                mWake.wait(lock, [this] { return mStopping || mTask; });
                if (mStopping)
                    return;
                task = std::move(mTask);
                mTask = nullptr;
            }
            task();
        }
    }

    std::mutex mCallMutex;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::function<void()> mTask;
    bool mStopping = false;
    std::thread mThread;
};

KeyringPassPhraseStore::Worker& KeyringPassPhraseStore::sharedWorker()
{
    // Never destroyed: the keyring library's own objects stay tied to its thread.
    static Worker* const worker = new Worker();
    return *worker;
}

KeyringPassPhraseStore::KeyringPassPhraseStore(std::string service)
    : mService(QString::fromStdString(service)), mWorker(sharedWorker())
{
}

KeyringPassPhraseStore::~KeyringPassPhraseStore() = default;

bool KeyringPassPhraseStore::store(const std::string& key, const std::string& passPhrase, std::string& error)
{
    bool stored = false;
    mWorker.call([&] {
        QKeychain::WritePasswordJob job(mService);
        job.setKey(QString::fromStdString(key));
        job.setBinaryData(QByteArray(passPhrase.data(), static_cast<int>(passPhrase.size())));
        runJob(job);
        stored = job.error() == QKeychain::NoError;
        if (!stored)
            error = errorText(job);
    });
    return stored;
}

std::optional<std::string> KeyringPassPhraseStore::load(const std::string& key, std::string& error)
{
    std::optional<std::string> found;
    mWorker.call([&] {
        QKeychain::ReadPasswordJob job(mService);
        job.setKey(QString::fromStdString(key));
        runJob(job);
        if (job.error() == QKeychain::NoError) {
            const QByteArray data = job.binaryData();
            found = std::string(data.constData(), static_cast<std::size_t>(data.size()));
        } else if (job.error() != QKeychain::EntryNotFound) {
            error = errorText(job);
        }
    });
    return found;
}

bool KeyringPassPhraseStore::erase(const std::string& key, std::string& error)
{
    bool erased = false;
    mWorker.call([&] {
        QKeychain::DeletePasswordJob job(mService);
        job.setKey(QString::fromStdString(key));
        runJob(job);
        erased = job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
        if (!erased)
            error = errorText(job);
    });
    return erased;
}

void installKeyringPassPhraseStore(const std::string& masterPassPhrase)
{
    installPassPhraseStoreWithFallback(masterPassPhrase);
}

} // namespace tarn::keyring
