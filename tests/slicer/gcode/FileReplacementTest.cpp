#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "GCodeTestSupport.h"
#include "slicer/gcode/SafeFileWrite.h"

namespace tarn::slicer::test {
namespace {

// A text of the size in lines that tell where they stand, so that a piece lost, doubled or moved
// shows in the comparison.
std::string numberedText(std::size_t bytes)
{
    std::string text;
    text.reserve(bytes + 32);
    for (std::size_t line = 0; text.size() < bytes; ++line)
        text += "G1 X" + std::to_string(line) + " ; line " + std::to_string(line) + "\r\n";
    text.resize(bytes);
    return text;
}

// Limits the size of the files this process writes (the writes fail as on a full disk) while it
// lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::optional<std::uint64_t> bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &mPrevious);
        mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (bytes) {
            struct rlimit limit = mPrevious;
            limit.rlim_cur = *bytes;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &mPrevious);
        std::signal(SIGXFSZ, mOldHandler);
    }

private:
    struct rlimit mPrevious {};
    void (*mOldHandler)(int) = nullptr;
};

// A file of several write-back steps, appended in pieces of every size around a step, goes to the
// disk while it is written: the target gets exactly the bytes appended once committed, and keeps
// what it held when the writer fails or goes without a commit, whether the write-back is under
// way then or not; no temporary file is left beside it.
TEST(FileReplacement, LargeFilesWrittenInPiecesArriveWholeOrNotAtAll)
{
    constexpr std::uint64_t step = FileReplacement::writeBackBytes;
    const std::string text = numberedText(static_cast<std::size_t>(3 * step + step / 3));
    const std::vector<std::size_t> pieceSizes = {4093, step - 1, step, step + 7, 4 * step};
    struct Case {
        const char* name;
        // Bytes appended before the writer commits or goes; the text's size by default.
        std::optional<std::uint64_t> appended;
        bool commit;
        // A file size limit that fails the writes past it.
        std::optional<std::uint64_t> sizeLimit;
    };
    for (const Case& c : {Case{"committed", std::nullopt, true, std::nullopt},
                          Case{"given up during the write-back", step + 5, false, std::nullopt},
                          Case{"given up before any write-back", step / 2, false, std::nullopt},
                          Case{"disk full after the write-back began", std::nullopt, true, 2 * step}}) {
        for (const std::size_t pieceSize : pieceSizes) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(pieceSize));
            TemporaryFolder folder;
            const auto path = folder.path() / "large.gcode";
            writeFile(path, "good old file\n");
            const std::size_t length = static_cast<std::size_t>(c.appended.value_or(text.size()));
            bool appended = true;
            bool committed = false;
            std::string error;
            {
                const FileSizeLimit limit(c.sizeLimit);
                FileReplacement file(path.string());
                for (std::size_t at = 0; at < length && appended; at += pieceSize)
                    appended = file.append(std::string_view(text).substr(at, std::min(pieceSize, length - at)));
                if (c.commit)
                    committed = file.commit();
                error = file.error();
            }
            const bool whole = !c.sizeLimit && c.commit;
            EXPECT_EQ(committed, whole) << error;
            EXPECT_EQ(appended, !c.sizeLimit);
            if (c.sizeLimit)
                EXPECT_NE(error.find("Cannot write"), std::string::npos) << error;
            EXPECT_EQ(folder.entries(), std::vector<std::string>{"large.gcode"});
            const std::string stored = readFile(path);
            if (whole)
                EXPECT_TRUE(stored == text) << "stored " << stored.size() << " bytes of " << text.size();
            else
                EXPECT_EQ(stored, "good old file\n");
        }
    }
}

// Once committed or failed, a writer takes nothing more, and a second commit fails: the file
// holds what the first commit made it.
TEST(FileReplacement, NothingIsAppendedOrCommittedTwice)
{
    const std::string text = numberedText(static_cast<std::size_t>(FileReplacement::writeBackBytes * 2));
    TemporaryFolder folder;
    const auto path = folder.path() / "once.gcode";
    FileReplacement file(path.string());
    ASSERT_TRUE(file.append(text));
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_FALSE(file.append("more"));
    EXPECT_FALSE(file.commit());
    EXPECT_TRUE(readFile(path) == text);

    FileReplacement missing((folder.path() / "missing" / "once.gcode").string());
    EXPECT_TRUE(missing.failed());
    EXPECT_FALSE(missing.append(text));
    EXPECT_FALSE(missing.commit());
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"once.gcode"});
}

} // namespace
} // namespace tarn::slicer::test
