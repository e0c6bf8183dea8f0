#pragma once

#include <string>

#include <gtest/gtest.h>

class QImage;

namespace tarn::test {

// The share of the picture's pixels that hold its most frequent colour (0 to 1; 1 for a null or
// empty picture).
double dominantColourShare(const QImage& image);

// Saves the picture as <build>/screenshots/<area>/<name>.png and checks that it shows something:
// a null picture, one that could not be written, or one whose most frequent colour covers more
// than 99.5 % of its pixels fails.
testing::AssertionResult screenshotShows(const QImage& image, const std::string& area, const std::string& name);

} // namespace tarn::test
