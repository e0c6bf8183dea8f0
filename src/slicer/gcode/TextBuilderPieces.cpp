#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/HardwareInfo.h"
#include "slicer/gcode/SafeFileWrite.h"
#include "slicer/gcode/TextBuilder.h"

// The text of a command tree built by several threads: runs of the root's children of some
// thousand leaves each (a layer of a large print makes a run of its own) are built by writers of
// their own on worker threads and handed to the file in the order of the tree.
namespace tarn::slicer {

namespace {

// The children first to last - 1 of the root.
struct PieceRange {
    std::size_t first;
    std::size_t last;
};

// The leaves a piece gathers at least: fewer pieces, fewer hand-overs between the threads. The
// nodes' cached command counts only guide the cut (a stale count changes no byte of the text).
constexpr std::uint64_t leavesPerPiece = 8192;

std::vector<PieceRange> piecesOf(const PrinterCommands& root)
{
    std::vector<PieceRange> pieces;
    const auto& children = root.container();
    std::uint64_t leaves = 0;
    for (std::size_t at = 0; at < children.size(); ++at) {
        if (leaves == 0)
            pieces.push_back({at, at + 1});
        pieces.back().last = at + 1;
        const PrinterCommand* child = children[at];
        const bool node = child != nullptr && child->isNode();
        leaves += node ? std::max<std::uint64_t>(1, static_cast<const PrinterCommands*>(child)->commandCount()) : 1;
        if (leaves >= leavesPerPiece)
            leaves = 0;
    }
    return pieces;
}

// The pieces built but not yet written stay few: their texts are held until their turn. Each
// worker has its piece under way and one more may wait for the file beside them.
constexpr std::size_t piecesWaitingBeyondWorkers = 1;

// At most this many writers: the file takes the text about as fast as they build it, and each
// writer's piece is held until written.
constexpr std::size_t maxPieceWriters = 6;

} // namespace

bool TextBuilder::buildPiecesInto(const PrinterCommands& root)
{
    // A line's number depends on every line before it.
    if (lineNumbers || mSink == nullptr)
        return false;
    const std::vector<PieceRange> pieces = piecesOf(root);
    const std::size_t workers =
        std::min({pieces.size(), static_cast<std::size_t>(usableProcessorCount()), maxPieceWriters});
    if (workers < 2)
        return false;
    std::vector<std::unique_ptr<TextBuilder>> writers;
    for (std::size_t i = 0; i < workers; ++i) {
        writers.push_back(pieceWriter());
        if (!writers.back())
            return false;
        // A copy of this writer: its text goes to the piece, never straight to the file.
        TextBuilder& writer = *writers.back();
        writer.mSink = nullptr;
        writer.mResult = std::string();
        writer.mBuildError.clear();
        writer.mSaveError.clear();
    }

    // Guarded by mutex: which pieces were taken, the texts built, where writing stands, and the
    // first failure; changed tells of each change.
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::size_t taken = 0;
        std::size_t written = 0;
        std::vector<std::string> texts;
        std::vector<bool> built;
        // The texts written, kept for the next pieces so that their memory is reused.
        std::vector<std::string> spare;
        bool stop = false;
        bool unwritable = false;
        std::exception_ptr failure;
    } shared;
    shared.texts.resize(pieces.size());
    shared.built.assign(pieces.size(), false);
    const std::size_t ahead = workers + piecesWaitingBeyondWorkers;

    const auto work = [&root, &pieces, &shared, ahead](TextBuilder& writer) {
        try {
            for (;;) {
                std::size_t piece = 0;
                {
                    std::unique_lock lock(shared.mutex);
                    shared.changed.wait(lock, [&] {
                        return shared.stop || shared.taken >= pieces.size() || shared.taken < shared.written + ahead;
                    });
                    if (shared.stop || shared.taken >= pieces.size())
                        return;
                    piece = shared.taken++;
                    // The writer's own text went to the piece before.
                    if (!shared.spare.empty()) {
                        writer.mResult = std::move(shared.spare.back());
                        shared.spare.pop_back();
                    }
                }
                writer.mResult.clear();
                writer.mLayer = -1;
                writer.buildChildren(root, pieces[piece].first, pieces[piece].last);
                {
                    std::lock_guard lock(shared.mutex);
                    shared.texts[piece] = std::move(writer.mResult);
                    shared.built[piece] = true;
                    if (!writer.mBuildError.empty()) {
                        shared.unwritable = true;
                        shared.stop = true;
                    }
                }
                shared.changed.notify_all();
            }
        } catch (...) {
            {
                std::lock_guard lock(shared.mutex);
                if (!shared.failure)
                    shared.failure = std::current_exception();
                shared.stop = true;
            }
            shared.changed.notify_all();
        }
    };

    std::vector<std::thread> threads;
    struct Joiner {
        Shared& shared;
        std::vector<std::thread>& threads;
        ~Joiner()
        {
            {
                std::lock_guard lock(shared.mutex);
                shared.stop = true;
            }
            shared.changed.notify_all();
            for (std::thread& thread : threads)
                thread.join();
        }
    } joiner{shared, threads};
    for (std::unique_ptr<TextBuilder>& writer : writers)
        threads.emplace_back(work, std::ref(*writer));

    // The prefix goes first, then each piece once built.
    passTextToSink();
    for (std::size_t piece = 0; piece < pieces.size(); ++piece) {
        std::string text;
        {
            std::unique_lock lock(shared.mutex);
            shared.changed.wait(lock, [&] { return shared.built[piece] || shared.stop; });
            if (!shared.built[piece] || shared.unwritable || shared.failure)
                break;
            text = std::move(shared.texts[piece]);
            shared.written = piece + 1;
        }
        shared.changed.notify_all();
        mSink->append(text);
        text.clear();
        {
            std::lock_guard lock(shared.mutex);
            shared.spare.push_back(std::move(text));
        }
    }
    {
        std::lock_guard lock(shared.mutex);
        shared.stop = true;
    }
    shared.changed.notify_all();
    for (std::thread& thread : threads)
        thread.join();
    threads.clear();
    if (shared.failure)
        std::rethrow_exception(shared.failure);
    if (shared.unwritable) {
        // The message names the first value that cannot be written and its layer, as the walk of
        // the whole tree on this thread finds it; the file is not kept.
        mLayer = -1;
        buildProcessor(root);
    }
    return true;
}

} // namespace tarn::slicer
