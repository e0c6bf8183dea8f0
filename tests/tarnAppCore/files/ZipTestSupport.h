#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <QTemporaryDir>

#include "FileSizeLimit.h"
#include "tarnAppCore/files/TarnZipFile.h"

namespace tarn::test {

inline std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Writes the entries (name and content pairs, in their order) as a new zip, each encrypted with the
// password (plain without one).
template <typename Entries>
void writeZip(const std::string& path, const Entries& entries, const std::string& password)
{
    app::TarnZipFile zip(path);
    ASSERT_TRUE(zip.openWrite(true, 1));
    zip.mPassword = password;
    for (const auto& [name, content] : entries)
        ASSERT_TRUE(zip.createEntry(name, content, true)) << name;
    ASSERT_TRUE(zip.close());
}

// The same for entries given by name (a braced list of name and content pairs).
inline void writeZip(const std::string& path, const std::map<std::string, std::string>& entries,
                     const std::string& password)
{
    writeZip<std::map<std::string, std::string>>(path, entries, password);
}

// Rewrites a little-endian field of the entry in both places that hold it: its local header (at
// localOffset) and its central directory record (at centralOffset).
inline void patchZipField(const std::string& path, const std::string& entry, std::size_t localOffset,
                          std::size_t centralOffset, std::uint32_t value, std::size_t width)
{
    std::string bytes = fileBytes(path);
    const auto patch = [&](const std::string& signature, std::size_t fieldOffset, std::size_t nameOffset) {
        int patched = 0;
        for (std::size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 1)) {
            if (bytes.compare(at + nameOffset, entry.size(), entry) != 0)
                continue;
            for (std::size_t i = 0; i < width; ++i)
                bytes[at + fieldOffset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
            ++patched;
        }
        return patched;
    };
    EXPECT_EQ(patch(std::string("PK\x03\x04", 4), localOffset, 30), 1) << entry;
    EXPECT_EQ(patch(std::string("PK\x01\x02", 4), centralOffset, 46), 1) << entry;
    writeBytes(path, bytes);
}

// The uncompressed size that the headers declare for the entry, its data left as it is: a file
// that lies about its size.
inline void declareInflatedSize(const std::string& path, const std::string& entry, std::uint32_t size)
{
    patchZipField(path, entry, 22, 24, size, 4);
}

// A temporary folder for one test, removed with everything in it afterwards.
class TemporaryFolder {
public:
    TemporaryFolder() { EXPECT_TRUE(mDir.isValid()); }
    std::string path() const { return mDir.path().toStdString(); }
    std::string file(const std::string& name) const { return path() + "/" + name; }

private:
    QTemporaryDir mDir;
};

} // namespace tarn::test
