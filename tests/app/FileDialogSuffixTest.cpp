#include <gtest/gtest.h>

#include <QString>

#include "tarnAppCore/application/FileDialog.h"

namespace tarn::app {
namespace {

// The suffix a saved file gets from the chosen type when its typed name has none.
TEST(FileDialogSuffix, IsTheFilterFirstPattern)
{
    const struct {
        const char* filter;
        const char* suffix;
    } cases[] = {
        {"Marlow Pro Project Files(*.mlp)", "mlp"},
        {"G-code files (*.gcode *.gco)", "gcode"},
        {"3MF files (*.3mf)", "3mf"},
        {"Archives (*.tar.gz)", "tar.gz"},
        {"All files (*)", ""},
        {"Folders", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filterSuffix(QString::fromUtf8(c.filter)), QString::fromUtf8(c.suffix)) << c.filter;
}

} // namespace
} // namespace tarn::app
