#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <thread>

#include <zlib.h>

#include <QTimer>

#include "ProjectFileSupport.h"
#include "mesh/io/ThreeMfPlainWriter.h"
#include "tarnAppCore/project/ProjectFileContainer.h"

namespace tarn::test {
namespace {

using nlohmann::json;

// The entry as the file stores it.
app::TarnZipFile::StoredContent storedEntry(const std::string& path, const std::string& name)
{
    app::TarnZipFile zip(path);
    app::TarnZipFile::StoredContent stored;
    EXPECT_TRUE(zip.openRead());
    EXPECT_TRUE(zip.readStored(name, stored, std::uint64_t(1) << 32)) << name;
    return stored;
}

// Where the stored bytes of the entry begin in the file (after its local header).
std::size_t entryDataOffset(const std::string& bytes, const std::string& name)
{
    const std::string signature("PK\x03\x04", 4);
    for (std::size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 1)) {
        const auto field = [&](std::size_t offset) {
            return std::size_t(std::uint8_t(bytes[at + offset])) | (std::size_t(std::uint8_t(bytes[at + offset + 1])) << 8);
        };
        if (bytes.compare(at + 30, name.size(), name) == 0 && field(26) == name.size())
            return at + 30 + field(26) + field(28);
    }
    ADD_FAILURE() << "no local header for " << name;
    return 0;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Rewrites the inflated size the entry's headers declare (local header and central directory).
void declareSize(std::string& bytes, const std::string& name, std::uint32_t size)
{
    const auto patch = [&](const std::string& signature, std::size_t field, std::size_t nameAt) {
        for (std::size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 1))
            if (bytes.compare(at + nameAt, name.size(), name) == 0)
                for (std::size_t i = 0; i < 4; ++i)
                    bytes[at + field + i] = char((size >> (8 * i)) & 0xFF);
    };
    patch(std::string("PK\x03\x04", 4), 22, 30);
    patch(std::string("PK\x01\x02", 4), 24, 46);
}

// Content of head, then padding spaces, then tail, deflated a piece at a time (never held whole).
app::TarnZipFile::DeflatedContent deflatedPadding(const std::string& head, std::uint64_t padding,
                                                  const std::string& tail)
{
    app::TarnZipFile::DeflatedContent content;
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    const std::string spaces(std::size_t(1) << 20, ' ');
    std::uint32_t crc = 0;
    std::string out;
    const auto feed = [&](const std::string& piece, int flush) {
        crc = std::uint32_t(crc32_z(crc, reinterpret_cast<const Bytef*>(piece.data()), piece.size()));
        content.size += piece.size();
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        stream.avail_in = uInt(piece.size());
        char buffer[65536];
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof(buffer);
            deflate(&stream, flush);
            out.append(buffer, sizeof(buffer) - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    for (std::uint64_t left = padding; left > 0;) {
        const std::size_t take = std::size_t(std::min<std::uint64_t>(left, spaces.size()));
        feed(take == spaces.size() ? spaces : spaces.substr(0, take), Z_NO_FLUSH);
        left -= take;
    }
    feed(tail, Z_FINISH);
    deflateEnd(&stream);
    content.crc = crc;
    content.pieces.push_back(std::move(out));
    return content;
}

// CPU time of the whole process in milliseconds: what a refusal or a cancel costs, unlike the
// wall clock, does not grow when other programs share the machine.
class ProcessCpuTimer {
public:
    ProcessCpuTimer() { restart(); }
    void restart() { mStart = now(); }
    double elapsed() const { return now() - mStart; }

private:
    static double now()
    {
        timespec spec{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spec);
        return double(spec.tv_sec) * 1000.0 + double(spec.tv_nsec) / 1.0e6;
    }
    double mStart = 0.0;
};

// The peak resident size since the last reset, in bytes; resetPeak starts a new count.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
std::uint64_t peakResident()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoull(line.substr(6)) * 1024;
    return 0;
}
std::uint64_t resident()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoull(line.substr(6)) * 1024;
    return 0;
}

class ProjectFileKeptEntry : public ProjectFileFixture {
protected:
    // "Left" and "Right" share one cube, "Tall" has a cuboid of its own; saved to good.mlp.
    void buildAndSave()
    {
        left = addDesignObject("Left", nullptr, glm::vec3(0.0f));
        right = addDesignObject("Right", nullptr, glm::vec3(20.0f, 0.0f, 0.0f));
        right->setMesh(left->mesh());
        tall = addDesignObject("Tall", nullptr, glm::vec3(-20.0f, 0.0f, 0.0f));
        tall->setMesh(cuboidMesh(5.0f, 30.0f, 5.0f));
        prepare.updateReferences();
        turnEventLoop();
        good = pathOf("good.mlp");
        ASSERT_TRUE(loader.saveAs(good));
        leftEntry = meshEntryOf(good, "Left");
    }

    // The mesh entry the named design object refers to in the file.
    std::string meshEntryOf(const std::string& path, const std::string& object)
    {
        const json document = json::parse(entryOf(projectEntries(path), "Project.mlp"));
        for (const json& child : document["CADProject"]["Children"])
            if (child["Name"] == object)
                return std::to_string(child["MeshId"].get<std::int64_t>()) + ".3mf";
        ADD_FAILURE() << "no object " << object;
        return {};
    }

    // good.mlp with the mesh entry of "Left" replaced by the 3MF package.
    std::string withLeftPackage(const std::string& name, const std::string& package)
    {
        auto entries = projectEntries(good);
        for (auto& entry : entries)
            if (entry.first == leftEntry)
                entry.second = package;
        const std::string path = pathOf(name);
        EXPECT_TRUE(writeProjectEntries(path, entries));
        return path;
    }

    // A cube's 3MF package whose model part holds that many spaces before its vertices, deflated.
    std::string paddedPackage(std::uint64_t padding, std::optional<std::uint32_t> declared = std::nullopt)
    {
        const std::string plain = writePlainThreeMf(*cuboidMesh(10.0f, 10.0f, 10.0f)->graph());
        const std::string plainPath = pathOf("plain.3mf");
        writeFile(plainPath, plain);
        app::TarnZipFile source(plainPath);
        EXPECT_TRUE(source.openRead());
        const std::string packagePath = pathOf("padded.3mf");
        app::TarnZipFile target(packagePath);
        EXPECT_TRUE(target.openWrite(true, 1));
        std::string modelName;
        for (const std::string& name : source.entries("", true)) {
            std::string content;
            EXPECT_TRUE(source.readEntry(name, content));
            const std::size_t vertices = content.find("<vertices>");
            if (vertices == std::string::npos) {
                EXPECT_TRUE(target.createEntry(name, content, true));
                continue;
            }
            modelName = name;
            const std::size_t cut = vertices + std::string("<vertices>").size();
            EXPECT_TRUE(target.createDeflatedEntry(
                name, deflatedPadding(content.substr(0, cut), padding, content.substr(cut)), true));
        }
        EXPECT_TRUE(target.close());
        std::string bytes = fileBytes(packagePath);
        if (declared)
            declareSize(bytes, modelName, *declared);
        return bytes;
    }

    std::string good;
    std::string leftEntry;
    ProjectObject* left = nullptr;
    ProjectObject* right = nullptr;
    ProjectObject* tall = nullptr;
};

// A mesh entry whose stored bytes are damaged (inflate or CRC error): its objects are named, and a
// save writes the entry back byte for byte, so the next load finds it as it was.
TEST_F(ProjectFileKeptEntry, ADamagedEntryIsWrittenBackByteForByte)
{
    buildAndSave();
    const app::TarnZipFile::StoredContent original = storedEntry(good, leftEntry);
    struct Damage {
        const char* label;
        // Where in the stored bytes (after the 12 bytes of the cipher's header) to flip.
        double at;
    };
    for (const Damage& damage : {Damage{"start of the deflate data", 0.0}, Damage{"middle", 0.5},
                                 Damage{"last bytes", 0.95}}) {
        SCOPED_TRACE(damage.label);
        std::string bytes = fileBytes(good);
        const std::size_t data = entryDataOffset(bytes, leftEntry) + 12;
        const std::size_t at = data + std::size_t(double(original.bytes.size() - 13) * damage.at);
        for (std::size_t i = at; i < at + 4 && i < data + original.bytes.size() - 12; ++i)
            bytes[i] = char(~bytes[i]);
        const std::string damaged = pathOf("damaged.mlp");
        writeFile(damaged, bytes);
        const app::TarnZipFile::StoredContent before = storedEntry(damaged, leftEntry);
        ASSERT_NE(before.bytes, original.bytes);

        EXPECT_FALSE(load(damaged));
        EXPECT_EQ(loader.objectsWithoutMesh(), (std::vector<std::string>{"Left", "Right"}));
        EXPECT_TRUE(answer.message.contains("Left") && answer.message.contains("Right"))
            << answer.message.toStdString();
        ASSERT_NE(design.find("Tall")->mesh(), nullptr);

        const std::string again = pathOf("again.mlp");
        ASSERT_TRUE(loader.saveAs(again));
        const std::string entry = meshEntryOf(again, "Left");
        EXPECT_EQ(meshEntryOf(again, "Right"), entry);
        const app::TarnZipFile::StoredContent after = storedEntry(again, entry);
        EXPECT_EQ(after.bytes, before.bytes);
        EXPECT_EQ(after.crc, before.crc);
        EXPECT_EQ(after.size, before.size);
        EXPECT_EQ(after.encrypted, before.encrypted);

        // And once more: what the second save wrote is still that entry.
        EXPECT_FALSE(load(again));
        EXPECT_EQ(loader.objectsWithoutMesh(), (std::vector<std::string>{"Left", "Right"}));
        const std::string third = pathOf("third.mlp");
        ASSERT_TRUE(loader.saveAs(third));
        EXPECT_EQ(storedEntry(third, meshEntryOf(third, "Left")).bytes, before.bytes);
    }
}

// A mesh task whose name is still taken after the wait is not started: its objects are named and
// keep their entry, which the save writes back, so the next load reads the mesh.
TEST_F(ProjectFileKeptEntry, AnEntryWhoseTaskCannotStartIsKeptAndNamed)
{
    buildAndSave();
    const std::string content = entryOf(projectEntries(good), leftEntry);
    std::atomic<bool> release{false};
    const std::string taskName = app::ProjectLoader::LoadTaskPrefix + leftEntry.substr(0, leftEntry.size() - 4);
    app::AsyncTask<void>* blocker = tasks.createTask(taskName);
    ASSERT_NE(blocker, nullptr);
    blocker->start([&release](app::AsyncTask<void>& self) {
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        self.finish();
    });

    EXPECT_FALSE(load(good));
    release = true;
    EXPECT_EQ(loader.objectsWithoutMesh(), (std::vector<std::string>{"Left", "Right"}));
    EXPECT_TRUE(answer.message.contains("Left") && answer.message.contains("still runs"))
        << answer.message.toStdString();
    EXPECT_EQ(design.find("Left")->mesh(), nullptr);
    ASSERT_NE(design.find("Tall")->mesh(), nullptr);
    while (tasks.findTask(taskName) != nullptr)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    const std::string again = pathOf("again.mlp");
    ASSERT_TRUE(loader.saveAs(again));
    EXPECT_EQ(entryOf(projectEntries(again), meshEntryOf(again, "Left")), content);
    ASSERT_TRUE(load(again));
    ASSERT_NE(design.find("Left")->mesh(), nullptr);
    EXPECT_EQ(design.find("Left")->mesh()->graph()->n_faces(), 12u);
    EXPECT_EQ(design.find("Right")->mesh(), design.find("Left")->mesh());
}

// A document that inflates past the limit (400 MiB from a file of under a megabyte) is refused by
// its header or, when the header lies, once the count passes the limit: quickly, in little memory,
// naming the limit, and the open project stays as it was.
TEST_F(ProjectFileKeptEntry, AnOversizedDocumentIsRefusedQuicklyAndTheOpenProjectStays)
{
    buildAndSave();
    const std::string document = entryOf(projectEntries(good), "Project.mlp");
    const std::string bomb = pathOf("bomb.mlp");
    {
        app::TarnZipFile zip(bomb);
        ASSERT_TRUE(zip.openWrite(true, 1));
        zip.mPassword = app::ZipEncryption::ZipPassword;
        app::TarnZipFile::DeflatedContent content =
            deflatedPadding(document.substr(0, document.size() - 1), std::uint64_t(400) << 20, "}");
        app::TarnZipFile::encryptDeflated(content, zip.mPassword);
        ASSERT_TRUE(zip.createDeflatedEntry("Project.mlp", std::move(content), true));
        for (const auto& [name, bytes] : projectEntries(good))
            if (name != "Project.mlp")
                ASSERT_TRUE(zip.createEntry(name, bytes, true));
        ASSERT_TRUE(zip.close());
    }
    EXPECT_LT(fileBytes(bomb).size(), std::size_t(1) << 20);
    ASSERT_TRUE(load(good));
    const std::string before = projectDump();
    for (const bool lying : {false, true}) {
        SCOPED_TRACE(lying ? "the header declares 100 bytes" : "the header tells the truth");
        std::string bytes = fileBytes(bomb);
        if (lying)
            declareSize(bytes, "Project.mlp", 100);
        const std::string path = pathOf("refused.mlp");
        writeFile(path, bytes);
        bytes.clear();
        bytes.shrink_to_fit();

        resetPeak();
        const std::uint64_t base = resident();
        const ProcessCpuTimer timer;
        EXPECT_FALSE(loader.startLoadingAsync(path, false));
        EXPECT_LT(timer.elapsed(), 2000);
        EXPECT_LT(peakResident(), base + (std::uint64_t(200) << 20));
        EXPECT_TRUE(answer.message.contains("67108864")) << answer.message.toStdString();
        EXPECT_EQ(projectDump(), before);
    }
}

// A mesh entry's model part past the limit fails that mesh at once (by its header, or by the count
// when the header lies) and names the limit; under the limit the same padding reads.
TEST_F(ProjectFileKeptEntry, AnOversizedModelPartFailsItsMeshQuicklyAndNamesTheLimit)
{
    buildAndSave();
    struct Case {
        const char* label;
        std::uint64_t padding;
        std::optional<std::uint32_t> declared;
        bool reads;
    };
    app::ProjectFileLimits limits;
    limits.meshEntryBytes = std::uint64_t(16) << 20;
    loader.setFileLimits(limits);
    for (const Case& c : {Case{"under the limit", std::uint64_t(4) << 20, std::nullopt, true},
                          Case{"64 MiB, told", std::uint64_t(64) << 20, std::nullopt, false},
                          Case{"64 MiB, declared small", std::uint64_t(64) << 20, 4096u, false}}) {
        SCOPED_TRACE(c.label);
        const std::string path = withLeftPackage("padded.mlp", paddedPackage(c.padding, c.declared));
        resetPeak();
        const std::uint64_t base = resident();
        const ProcessCpuTimer timer;
        EXPECT_EQ(load(path), c.reads);
        EXPECT_LT(timer.elapsed(), 2000);
        EXPECT_LT(peakResident(), base + (std::uint64_t(200) << 20));
        if (c.reads) {
            ASSERT_NE(design.find("Left")->mesh(), nullptr);
            EXPECT_EQ(design.find("Left")->mesh()->graph()->n_faces(), 12u);
        } else {
            EXPECT_EQ(loader.objectsWithoutMesh(), (std::vector<std::string>{"Left", "Right"}));
            EXPECT_TRUE(answer.message.contains(QString::number(limits.meshEntryBytes)))
                << answer.message.toStdString();
        }
    }
}

// Cancelling the load ends a long model part's read at once; its objects keep the entry.
TEST_F(ProjectFileKeptEntry, CancelEndsTheMeshReadWithinASecond)
{
    buildAndSave();
    const std::string path = withLeftPackage("long.mlp", paddedPackage(std::uint64_t(600) << 20));
    const std::string taskName = app::ProjectLoader::LoadTaskPrefix + leftEntry.substr(0, leftEntry.size() - 4);
    loadResults.clear();
    ASSERT_TRUE(loader.startLoadingAsync(path, false));
    // The other meshes arrive; the long one is still being read.
    QElapsedTimer timer;
    timer.start();
    while (design.find("Tall")->mesh() == nullptr && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
    app::AsyncTask<void>* task = tasks.findTask(taskName);
    ASSERT_NE(task, nullptr) << "the read ended before it could be cancelled";
    ProcessCpuTimer cancelCost;
    task->cancel();
    EXPECT_EQ(waitForLoad(), std::optional<bool>(false));
    EXPECT_LT(cancelCost.elapsed(), 1000);
    EXPECT_EQ(design.find("Left")->mesh(), nullptr);
    EXPECT_EQ(loader.objectsWithoutMesh(), (std::vector<std::string>{"Left", "Right"}));
    EXPECT_TRUE(answer.message.contains("cancelled")) << answer.message.toStdString();
    // The save keeps the entry as stored.
    const std::string again = pathOf("again.mlp");
    ASSERT_TRUE(loader.saveAs(again));
    EXPECT_EQ(storedEntry(again, meshEntryOf(again, "Left")).bytes, storedEntry(path, leftEntry).bytes);
}

// A save writes only what a load reads back: a mesh whose entry would pass the limit of one mesh,
// or all of them together, refuses the save with a message naming the object and the limit, and
// the previous file stays; just under the limits the file is written and reopens with its meshes.
// (The limits are set small here; by default a mesh entry may hold a scan of about 20 million
// triangles.)
TEST_F(ProjectFileKeptEntry, ASaveWritesOnlyWhatALoadReadsBack)
{
    buildAndSave();
    const std::uint64_t tallSize = writePlainThreeMfPackage(*tall->mesh()->graph()).size;
    const std::uint64_t cubeSize = writePlainThreeMfPackage(*left->mesh()->graph()).size;
    ASSERT_GT(tallSize, 0u);
    struct Case {
        const char* label;
        std::uint64_t meshEntryBytes;
        std::uint64_t meshTotalBytes;
        bool written;
    };
    const std::uint64_t largest = std::max(tallSize, cubeSize);
    for (const Case& c : {Case{"just fits", largest, tallSize + cubeSize, true},
                          Case{"one mesh a byte too large", largest - 1, std::uint64_t(1) << 30, false},
                          Case{"together a byte too large", largest, tallSize + cubeSize - 1, false}}) {
        SCOPED_TRACE(c.label);
        const std::string path = pathOf("limited.mlp");
        ASSERT_TRUE(loader.saveAs(good));
        writeFile(path, fileBytes(good));
        const std::string previous = fileBytes(path);
        app::ProjectFileLimits limits;
        limits.meshEntryBytes = c.meshEntryBytes;
        limits.meshTotalBytes = c.meshTotalBytes;
        loader.setFileLimits(limits);
        answer.message.clear();
        EXPECT_EQ(loader.saveAs(path), c.written);
        if (c.written) {
            ASSERT_TRUE(load(path));
            for (const char* name : {"Left", "Right", "Tall"})
                EXPECT_NE(design.find(name)->mesh(), nullptr) << name;
            left = design.find("Left");
            tall = design.find("Tall");
        } else {
            EXPECT_EQ(fileBytes(path), previous);
            const std::uint64_t limit = c.meshEntryBytes < largest ? c.meshEntryBytes : c.meshTotalBytes;
            EXPECT_TRUE(answer.message.contains(QString::number(limit))) << answer.message.toStdString();
            EXPECT_TRUE(answer.message.contains("Tall") || answer.message.contains("Left"))
                << answer.message.toStdString();
        }
        loader.setFileLimits({});
    }
    // The default limit holds the entry of a 16.8 million-triangle scan as the program writes it.
    EXPECT_GE(app::ProjectFileLimits{}.meshEntryBytes, 1285841133u);
}


// The application quitting while a save runs (the close question answered during the save) ends
// every event loop of the thread, the save's among them: the save still runs to its end, reports
// its true result, and the file is whole.
TEST_F(ProjectFileKeptEntry, AQuitDuringASaveLetsTheSaveEndAndTheFileIsWhole)
{
    buildAndSave();
    // A mesh large enough that the save is still running when the quit comes.
    auto grid = std::make_shared<_3d::GraphMesh<float>>();
    {
        MeshGraph<float>& graph = *grid->writableGraph();
        const int cells = 120;
        std::vector<MeshGraph<float>::VertexHandle> vertices;
        for (int y = 0; y <= cells; ++y)
            for (int x = 0; x <= cells; ++x)
                vertices.push_back(graph.add_vertex({float(x) * 0.3f, float(y) * 0.4f, float((x * 7 + y * 3) % 5)}));
        const auto at = [&](int x, int y) { return vertices[std::size_t(y * (cells + 1) + x)]; };
        for (int y = 0; y < cells; ++y)
            for (int x = 0; x < cells; ++x) {
                graph.add_face(at(x, y), at(x + 1, y), at(x + 1, y + 1));
                graph.add_face(at(x, y), at(x + 1, y + 1), at(x, y + 1));
            }
    }
    tall->setMesh(grid);
    bool quitWhileSaving = false;
    QTimer::singleShot(0, &loader, [&] {
        quitWhileSaving = loader.isSaving();
        QCoreApplication::quit();
    });
    EXPECT_TRUE(loader.saveAs(good));
    EXPECT_TRUE(quitWhileSaving);
    EXPECT_FALSE(loader.isSaving());
    EXPECT_NE(answer.title, "Error saving project.");
    // The quit is over: the thread's loops run again.
    QTimer::singleShot(0, &loader, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();

    ASSERT_TRUE(load(good));
    ASSERT_NE(design.find("Tall")->mesh(), nullptr);
    EXPECT_EQ(design.find("Tall")->mesh()->graph()->n_faces(), 2u * 120u * 120u);
}

} // namespace
} // namespace tarn::test
