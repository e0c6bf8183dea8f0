/*
 * Pins that createDictionaryEditorModel gives an empty result for a live item and for a null one
 * alike.
 */
#include <gtest/gtest.h>

#include <QObject>

#include "tarnAppCore/dictionary/DictionaryEditorHelper.h"

namespace tarn::test {
namespace {

TEST(DictionaryEditorHelper, OffersNoRowsForAnyItem)
{
    QObject item;
    EXPECT_TRUE(app::DictionaryEditorHelper::createDictionaryEditorModel(&item).isEmpty());
    EXPECT_TRUE(app::DictionaryEditorHelper::createDictionaryEditorModel(nullptr).isEmpty());
}

} // namespace
} // namespace tarn::test
