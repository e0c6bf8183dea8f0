#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <QTemporaryDir>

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
