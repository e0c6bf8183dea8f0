// The zip container of projects, the settings archive and packs: the input is the file. It is
// opened for reading (every entry listed, described and read, with the settings password and
// without), then opened for writing with its entries kept, changed and written, and read again.
#include <sstream>
#include <string>

#include "FuzzQuiet.h"
#include "FuzzSettingsSupport.h"
#include "tarnAppCore/files/TarnZipFile.h"

namespace {

using tarn::app::TarnZipFile;

constexpr std::uint64_t entryLimit = 4 << 20;

void readAll(const std::string& path, const std::string& password)
{
    TarnZipFile zip(path);
    zip.setEntrySizeLimit(entryLimit);
    if (!zip.openRead())
        return;
    zip.mPassword = password;
    zip.numEntries();
    zip.hasEncryptedEntry();
    zip.oversizedEntry();
    for (const std::string& name : zip.entries("", true)) {
        if (!zip.hasEntry(name) || !zip.getEntry(name))
            __builtin_trap();
        std::string content;
        if (zip.readEntry(name, content) && content.size() > entryLimit)
            __builtin_trap();
        std::stringstream out;
        zip.decompressEntry(name, out);
        if (std::istream* stream = zip.getDecompressionStream(name))
            stream->get();
        zip.closeDecompressionStream(name);
    }
    for (std::size_t i = 0; i < zip.numEntries() + 1; ++i)
        zip.getEntry(i);
    zip.entries("slicer/", false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string folder = tarn::fuzz::scratchFolder();
    const std::string path = folder + "/input.mls";
    tarn::fuzz::writeFile(path, std::string(reinterpret_cast<const char*>(data), size));
    readAll(path, "");
    readAll(path, "pw");

    {
        TarnZipFile zip(path);
        zip.setEntrySizeLimit(entryLimit);
        if (!zip.openWrite(false, 1))
            return 0;
        zip.mPassword = "pw";
        const auto names = zip.entries("", true);
        if (!names.empty()) {
            zip.renameEntry(names.front(), "renamed/first.json");
            zip.removeEntry(names.back());
        }
        zip.createEntry("added/new.json", std::string("{\"added\": true}"), true);
        if (!zip.save())
            return 0;
        zip.createEntry("added/second.json", std::string("[]"), false);
        zip.close();
    }
    readAll(path, "pw");
    return 0;
}
