#include <gtest/gtest.h>

#include <algorithm>

#include <QStringList>

#include "tarnAppCore/settings/NaturalOrder.h"

// The order of names in the profile lists: as a person reads them.
namespace tarn::app {
namespace {

TEST(NaturalOrder, NumbersCompareByValueAndLettersWithoutCase)
{
    const struct {
        const char* before;
        const char* after;
    } pairs[] = {
        {"Tarn_PLA (2)", "Tarn_PLA (10)"}, {"Tarn_PLA", "Tarn_PLA (2)"}, {"Kestrel 9", "Kestrel 10"},
        {"abs", "PETG"},                    {"PETG", "tpu"},               {"Draft", "draft"},
        {"a2b", "a10a"},
    };
    for (const auto& pair : pairs) {
        const QString before = QString::fromUtf8(pair.before);
        const QString after = QString::fromUtf8(pair.after);
        EXPECT_TRUE(naturalLess(before, after)) << pair.before << " < " << pair.after;
        EXPECT_FALSE(naturalLess(after, before)) << pair.after << " < " << pair.before;
    }
    EXPECT_FALSE(naturalLess(QStringLiteral("same"), QStringLiteral("same")));
}

TEST(NaturalOrder, SortsAListAsItIsRead)
{
    QStringList names{"Tarn_PLA (10)", "Tarn_PLA (2)", "Tarn_PLA", "Tarn_PLA (1)", "abs"};
    std::stable_sort(names.begin(), names.end(), naturalLess);
    EXPECT_EQ(names, (QStringList{"abs", "Tarn_PLA", "Tarn_PLA (1)", "Tarn_PLA (2)", "Tarn_PLA (10)"}));
}

} // namespace
} // namespace tarn::app
