/*
 * Checks the path, file and environment helpers, mostly through tables of inputs and expected
 * results. The classification and splitting tests work on text alone and touch no disk. The disk
 * test works in a temporary folder, and its steps build on each other, so their order matters. The
 * tests that change process-wide state, such as application names or environment variables, put it
 * back or clear it at their end.
 */
#include <gtest/gtest.h>

#include <string>

#include <QCoreApplication>
#include <QStandardPaths>
#include <QString>

#include "ZipTestSupport.h"
#include "tarnAppCore/files/AppFileUtils.h"

namespace tarn::test {
namespace {

using app::AppFileUtils::FileType;
namespace files = app::AppFileUtils;

// Trailing slashes are dropped before the last component is taken, so "project.mlp//" is a
// project, while "folder.mlp/file" is judged by "file", which has no extension. Only the text
// after the last dot counts: "a.tar.gz" is looked up as "gz".
TEST(AppFileUtils, FileTypeFollowsTheExtensionOfTheLastComponent)
{
    struct Case {
        const char* path;
        FileType type;
    };
    const Case cases[] = {
        {"model.STL", FileType::Model},
        {"/home/u/part.Obj", FileType::Model},
        {"a.3mf", FileType::Model},
        {"scan.ply", FileType::Model},
        {"project.mlp/", FileType::Project},
        {"project.mlp//", FileType::Project},
        {"settings.mls", FileType::Settings},
        {"print.gcode", FileType::GCode},
        {"print.GCO", FileType::GCode},
        {"a.tar.gz", FileType::Unsupported},
        {"noextension", FileType::Unsupported},
        {"folder.mlp/file", FileType::Unsupported},
        {"file.", FileType::Unsupported},
        {"drawing.svg", FileType::Unsupported},
        {"print.g", FileType::Unsupported},
        {"/", FileType::Unsupported},
        {"", FileType::Unsupported},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files::fileType(std::string(c.path)), c.type) << c.path;
        EXPECT_EQ(files::fileType(QString(c.path)), c.type) << c.path << " (QString)";
        // A plain literal converts to both std::string and QString, so this line also proves that
        // the call is not ambiguous.
        EXPECT_EQ(files::fileType(c.path), c.type) << c.path << " (literal)";
    }
}

// Expects the bare extension. Nothing but the case is adjusted, so a leading dot or a trailing
// space makes it unsupported.
TEST(AppFileUtils, ExtensionsCompareAfterLowerCasing)
{
    struct Case {
        const char* extension;
        FileType type;
    };
    const Case cases[] = {
        {"GCO", FileType::GCode}, {"Stl", FileType::Model},  {"MLP", FileType::Project},
        {"mls", FileType::Settings}, {".stl", FileType::Unsupported}, {"", FileType::Unsupported},
        {"stl ", FileType::Unsupported},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files::extensionToFileType(std::string(c.extension)), c.type) << c.extension;
        EXPECT_EQ(files::extensionToFileType(QString(c.extension)), c.type) << c.extension;
    }
    // Zero means that a value-initialised FileType is unsupported.
    EXPECT_EQ(static_cast<int>(FileType::Unsupported), 0);
}

TEST(AppFileUtils, PathsAreSplitAndCleaned)
{
    // Dots are removed from the end of every component, not just the last, and backslashes become
    // slashes.
    EXPECT_EQ(files::removeTrailingDots(std::string("C:\\data\\name...")), "C:/data/name");
    EXPECT_EQ(files::removeTrailingDots(std::string("a./b../../c.")), "a/b/../c");
    // A lone "." or ".." is kept as a path step, but "..." is no such step and shrinks to nothing:
    // "./x./..." becomes "./x/".
    EXPECT_EQ(files::removeTrailingDots(std::string("./x./...")), "./x/");
    EXPECT_EQ(files::removeTrailingDots(QString("a//b.")), "a//b");

    EXPECT_EQ(files::fileNameFromFilePath(std::string("/a/b/part.final.stl")), "part.final.stl");
    // The base name ends at the first dot, so "part.final.stl" gives "part", not "part.final".
    EXPECT_EQ(files::fileBaseNameFromFilePath(std::string("/a/b/part.final.stl")), "part");
    EXPECT_EQ(files::fileBaseNameFromFilePath(QString("part")), "part");
    EXPECT_EQ(files::folderPath(std::string("/a/b/part.stl")), "/a/b");
    EXPECT_EQ(files::fileFullPath(std::string("/a/b"), std::string("c.stl")), "/a/b/c.stl");
    EXPECT_EQ(files::fileFullPath(std::string("/a/b/"), std::string("c.stl")), "/a/b/c.stl");
    // An absolute second path wins, and the folder is ignored.
    EXPECT_EQ(files::fileFullPath(std::string("/a/b"), std::string("/etc/c.stl")), "/etc/c.stl");
    // UTF-8 in, UTF-8 out.
    EXPECT_EQ(files::fileBaseNameFromFilePath(std::string("/m\xc3\xbcller/gr\xc3\xb6\xc3\x9f" "e.stl")),
              "gr\xc3\xb6\xc3\x9f" "e");
}

TEST(AppFileUtils, FilesAndFoldersOnDisk)
{
    TemporaryFolder folder;
    // The mixed case matters: the look-up of "model.stl" below has to find this file by ignoring
    // case.
    const std::string model = folder.file("Model.STL");
    writeBytes(model, "solid");

    EXPECT_TRUE(files::fileExists(model));
    EXPECT_TRUE(files::fileExists(folder.path())) << "a folder exists as well";
    EXPECT_FALSE(files::fileExists(std::string()));
    EXPECT_EQ(files::fileSize(model), 5);
    // A missing file has size 0, so the size alone cannot tell it from an empty one.
    EXPECT_EQ(files::fileSize(folder.file("missing")), 0);

    EXPECT_TRUE(files::fileExistsCaseInsensitive(folder.file("model.stl")));
    EXPECT_TRUE(files::fileExistsCaseInsensitive(model));
    EXPECT_FALSE(files::fileExistsCaseInsensitive(folder.file("model.obj")));
    EXPECT_FALSE(files::fileExistsCaseInsensitive(folder.file("nothere/model.stl")));
    EXPECT_FALSE(files::fileExistsCaseInsensitive(std::string()));

    // Asks whether the folder that would hold the file exists, so a file about to be saved passes.
    EXPECT_TRUE(files::filePathExists(folder.file("not-yet-written.mlp")));
    EXPECT_FALSE(files::filePathExists(folder.file("no-folder/x.mlp")));
    EXPECT_FALSE(files::filePathExists(std::string()));

    // For a file path only the folders above the file are wanted, here a/b; createFolder takes its
    // whole argument as folders.
    const std::string nested = folder.file("a/b/c.mlp");
    EXPECT_TRUE(files::createFilePath(nested));
    EXPECT_TRUE(files::folderExists(folder.file("a/b")));
    EXPECT_TRUE(files::createFolder(folder.file("x/y")));
    EXPECT_FALSE(files::createFolder(std::string()));

    // The refused rename comes first and must leave the model in place for the next one, which in
    // turn needs the folder "a" made above.
    EXPECT_FALSE(files::renameFile(model, folder.path())) << "the target exists";
    EXPECT_TRUE(files::renameFile(model, folder.file("a/moved.stl")));
    EXPECT_FALSE(files::fileExists(model));
    EXPECT_TRUE(files::fileExists(folder.file("a/moved.stl")));
    EXPECT_FALSE(files::renameFile(folder.file("missing"), folder.file("other")));

    // The folder still holds the moved file and "b", so removal has to be recursive. Removing a
    // folder that is not there counts as success, unlike removing a missing file.
    EXPECT_TRUE(files::removeFolder(folder.file("a")));
    EXPECT_FALSE(files::folderExists(folder.file("a")));
    EXPECT_TRUE(files::removeFolder(folder.file("never-was")));
    EXPECT_FALSE(files::removeFolder(std::string())) << "never the working directory";
    EXPECT_FALSE(files::removeFile(folder.file("missing")));
}

TEST(AppFileUtils, TheDataFolderStaysWhereTheSettingsAlreadyLive)
{
    // Test mode sends Qt's standard locations to separate test folders, away from the user's real
    // data. The names below become part of the path, so they must be set before it is asked for.
    QStandardPaths::setTestModeEnabled(true);
    const QString oldName = QCoreApplication::applicationName();
    const QString oldOrganisation = QCoreApplication::organizationName();
    QCoreApplication::setOrganizationName("TarnTestMaker");
    QCoreApplication::setApplicationName("TarnFilesTest");

    // Where the settings archive was looked for before the folder helpers were completed.
    const std::string before = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation).toStdString();
    const std::string path = files::appDataPath();
    EXPECT_EQ(path, before);
    EXPECT_TRUE(files::folderExists(path)) << "the folder is made";
    EXPECT_EQ(files::standardLocation(QStandardPaths::AppLocalDataLocation), before);
    EXPECT_EQ(files::appPath(), "") << "no application object, no program folder";

    // Must come before the names are restored, while the path still belongs to this test.
    files::removeFolder(path);
    QCoreApplication::setOrganizationName(oldOrganisation);
    QCoreApplication::setApplicationName(oldName);
    QStandardPaths::setTestModeEnabled(false);
}

// The last two digits decide first: 11, 12, 13, 111 and 112 take "th". Otherwise the last digit
// does, as in 21st and 123rd. Negative numbers get no suffix.
TEST(AppFileUtils, OrdinalsAndEnvironment)
{
    struct Case {
        int n;
        const char* text;
    };
    const Case cases[] = {{0, "0th"},     {1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},
                          {11, "11th"},   {12, "12th"},   {13, "13th"},   {21, "21st"},   {101, "101st"},
                          {111, "111th"}, {112, "112th"}, {123, "123rd"}, {-3, "-3"},     {-21, "-21"}};
    for (const Case& c : cases)
        EXPECT_EQ(app::addOrdinal(c.n), c.text) << c.n;

    // A variable that is set but empty exists, while an unset one does not. Both give an empty
    // value, so only EnvVarExists tells them apart.
    qputenv("TARN_TEST_EMPTY_VARIABLE", "");
    qputenv("TARN_TEST_VARIABLE", "value \xc3\xa4");
    qunsetenv("TARN_TEST_UNSET_VARIABLE");
    EXPECT_TRUE(app::EnvVarExists("TARN_TEST_EMPTY_VARIABLE"));
    EXPECT_EQ(app::EnvVarValue("TARN_TEST_EMPTY_VARIABLE"), "");
    EXPECT_EQ(app::EnvVarValue("TARN_TEST_VARIABLE"), "value \xc3\xa4");
    EXPECT_FALSE(app::EnvVarExists("TARN_TEST_UNSET_VARIABLE"));
    EXPECT_EQ(app::EnvVarValue("TARN_TEST_UNSET_VARIABLE"), "");
    EXPECT_FALSE(app::EnvVarExists(""));
    // The environment belongs to the whole process, so the variables are cleared for later tests.
    qunsetenv("TARN_TEST_EMPTY_VARIABLE");
    qunsetenv("TARN_TEST_VARIABLE");
}

} // namespace
} // namespace tarn::test
