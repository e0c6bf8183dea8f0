/*
 * Judges whether a rendered picture shows anything, by finding how many of its pixels share the
 * most frequent colour. screenshotShows saves the picture before it measures it, so one that fails
 * for being a single colour is still on disk to look at, and the message names the written path.
 */
#include "render/support/ScreenshotCheck.h"

#include <algorithm>
#include <unordered_map>

#include <QImage>

#include "render/support/GLTestContext.h"

namespace tarn::test {

double dominantColourShare(const QImage& image)
{
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return 1.0;
    // Brings any input format to 32 bits per pixel, so that a row can be read as QRgb. Alpha is
    // part of the key: pixels that differ in alpha alone count as different colours.
    const QImage picture = image.convertToFormat(QImage::Format_ARGB32);
    std::unordered_map<QRgb, long> counts;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            ++counts[line[x]];
    }
    long largest = 0;
    for (const auto& entry : counts)
        largest = std::max(largest, entry.second);
    return static_cast<double>(largest) / (static_cast<double>(picture.width()) * picture.height());
}

testing::AssertionResult screenshotShows(const QImage& image, const std::string& area, const std::string& name)
{
    const std::string relative = area + "/" + name + ".png";
    if (image.isNull())
        return testing::AssertionFailure() << relative << ": the picture is null";
    const std::string written = saveScreenshot(image, relative);
    if (written.empty())
        return testing::AssertionFailure() << relative << ": the picture could not be written";
    const double share = dominantColourShare(image);
    if (share > 0.995)
        return testing::AssertionFailure() << written << ": one colour covers " << share * 100 << " % of the pixels";
    return testing::AssertionSuccess();
}

} // namespace tarn::test
