/*
 * Checks the HTML summary of a strategy's parameters, first as the fragments the statistics
 * return, one per parameter group, and then as the text a summary model makes of them. The
 * fragments are computed from four sources: settings with a printer, the prepare project with a
 * tray, the strategy and the parameter dictionary. Small helpers cut group names and entry texts
 * out of the markup so that tests compare plain strings. The summary model adds the selected tab,
 * the state of the easy panel and the event loop, which decide when the text is recomputed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QString>

#include "LogLines.h"
#include "slicer/areas/AreaProcessorTypes.h"
#include "slicer/parameters/SlicerParameterUnit.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/dictionary/NumericBindingPresentationData.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/qmlModels/SlicerModeHandler.h"
#include "tarnAppCore/qmlModels/StrategyParamsStats.h"
#include "tarnAppCore/qmlModels/StrategySummaryModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::test {
namespace {

using app::StrategyParamsStats;
using StrategyType = app::SequenceId::StrategyType;

// How many logged lines contain the text.
int countLines(const LogLines& log, const std::string& text)
{
    // Counts lines, not occurrences: a line that holds the text twice adds one.
    int found = 0;
    for (const std::string& line : log.lines())
        found += line.find(text) != std::string::npos ? 1 : 0;
    return found;
}

// The group headers of the fragments, in order.
std::vector<std::string> headers(const DynamicArray<std::string>& fragments)
{
    std::vector<std::string> result;
    for (const std::string& fragment : fragments) {
        // A fragment opens with its name in bold, so the name starts after the three characters of
        // the tag. In "<b>Shell</b>" the closing tag is found at 8, and 8 - 3 = 5 characters give
        // "Shell".
        const auto end = fragment.find("</b>");
        result.push_back(fragment.substr(3, end - 3));
    }
    return result;
}

// The factory strategy with its dictionary, one printer and a project with its tray.
class Statistics : public ::testing::Test {
protected:
    Statistics()
    {
        // The steps build on each other: the defaults fill the strategy, its base parameters then
        // feed the dictionary, and the printer is made the active one before the project is
        // created.
        slicer::installAreaProcessingTypes();
        app::SlicerDefaultSetup().apply(strategy.paramsHandler);
        slicer::SlicerParameters<float> parameters = strategy.paramsHandler.baseParameters();
        dictionary.init(parameters);
        settings.printers.addSetting("Printer", slicer::FdmPrinter<float>(1), app::SettingImportOptions::Replace);
        settings.printers.setActSetting("Printer");
        services.setWorkingStrategy(&strategy);
        services.projectHandler().newProject("Statistics");
    }

    // The services are given a pointer to the strategy, so the strategy is declared first and
    // outlives them. The sources hold addresses of the other members and therefore come last.
    app::SlicerSettingParams strategy;
    app::SlicerParameterDictionary dictionary;
    app::AppSettings settings;
    app::ApplicationServices services;
    app::StrategyStatsSources sources{&settings, &services.prepareProject(), &strategy, &dictionary};
};

TEST_F(Statistics, TheFactoryStrategiesShowTheirGroups)
{
    const DynamicArray<std::string> fragments = StrategyParamsStats::standardStats("Default", sources);
    const std::vector<std::string> shown = headers(fragments);
    // Stops the test here when there are fewer than five groups, because the comparison below
    // advances an iterator by five.
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 5),
              (std::vector<std::string>{"Base Parameters", "Perimeter", "Loops", "Shell", "Infill"}))
        << "the groups are headed by the area types' labels";
    // One further group is tolerated after the five that are compared by name.
    EXPECT_LE(shown.size(), 6u);
    for (const std::string& fragment : fragments) {
        EXPECT_EQ(fragment.find("enabled"), std::string::npos) << fragment;
        EXPECT_NE(fragment.find("<ul style='margin-top: 6;margin-bottom: 6;'>"), std::string::npos);
        EXPECT_EQ(fragment.substr(fragment.size() - 5), "</ul>");
    }
    EXPECT_NE(fragments[0].find("<li><b>"), std::string::npos) << fragments[0];

    // The true flag asks for the vase version, which leaves three groups of an easy strategy. For
    // an expert one the flag changes nothing in the number of groups, but it is logged.
    EXPECT_EQ(headers(StrategyParamsStats::stats("Easy", StrategyType::Easy, true, sources)),
              (std::vector<std::string>{"Base Parameters", "Perimeter", "Shell"}));
    LogLines log;
    EXPECT_EQ(headers(StrategyParamsStats::stats("Default", StrategyType::Expert, true, sources)).size(), shown.size());
    EXPECT_EQ(countLines(log, "Vase statistics queried without 'Easy' strategy"), 1);
}

// The summary is markup: the dictionary's names (a pack may bring them) read as written in it.
TEST_F(Statistics, DictionaryNamesShowAsWritten)
{
    const std::string before = StrategyParamsStats::standardStats("Default", sources).front();
    // Steps over the seven characters of the opening tags to the first entry's name, which ends at
    // the colon before the closing tag. For "<li><b>Speed: </b>" the start is 7, the end is found
    // at 12, and the name has 5 characters.
    const auto start = before.find("<li><b>") + 7;
    const std::string shownName = before.substr(start, before.find(": </b>", start) - start);
    for (const char* name : {"<b>x</b>", "<font size=7>x", "<img src=\"file:///etc/hosts\">"}) {
        SCOPED_TRACE(name);
        int renamed = 0;
        for (const auto& [key, entry] : dictionary.container())
            if (entry->viewName == shownName) {
                // Entries are matched by the shown name rather than by key, so each entry that
                // shares this name is renamed with it. The count guards against a loop that
                // matched nothing, which would leave the checks below without a subject.
                entry->viewName = name;
                ++renamed;
            }
        ASSERT_GT(renamed, 0);
        const std::string shown = StrategyParamsStats::standardStats("Default", sources).front();
        // For "<b>x</b>" the summary has to contain "&lt;b&gt;x&lt;/b&gt;" between its own tags.
        // The next check makes sure that the raw form is nowhere in the fragment.
        EXPECT_NE(shown.find("<li><b>" + QString::fromLatin1(name).toHtmlEscaped().toStdString() + ": </b>"),
                  std::string::npos)
            << shown;
        EXPECT_EQ(shown.find(name), std::string::npos) << shown;
        // Puts the old name back, since the next round searches for it again.
        for (const auto& [key, entry] : dictionary.container())
            if (entry->viewName == name)
                entry->viewName = shownName;
    }
}

TEST_F(Statistics, NothingWithoutATrayOrAPrinter)
{
    app::PrepareProject& prepare = services.prepareProject();
    // The default printer is cleared before the trays are deleted, and the assertion below
    // confirms that no tray is left when the statistics are asked for.
    prepare.setDefaultPrinter(nullptr);
    for (app::PrinterObject* tray : prepare.printers())
        delete tray;
    ASSERT_TRUE(prepare.printers().empty());
    EXPECT_TRUE(StrategyParamsStats::standardStats("Default", sources).empty());
    app::AppSettings none;
    // A copy of the sources with only the settings exchanged, so the fixture's own set stays as it
    // was.
    app::StrategyStatsSources withoutPrinter = sources;
    withoutPrinter.settings = &none;
    EXPECT_TRUE(StrategyParamsStats::standardStats("Default", withoutPrinter).empty());
}

TEST_F(Statistics, TheSummaryFollowsTheStrategyAndSurvivesStatisticsThatThrow)
{
    app::SlicerModeHandler panels(nullptr, strategy, services.sequenceIdHandler());
    panels.discoverStrategies(strategy);
    app::StrategySummaryModel summary(panels, services.sequenceIdHandler(), sources, nullptr);
    // Created before the first tab is chosen, so that the first text is the one change counted
    // below.
    QSignalSpy changes(&summary, &app::StrategySummaryModel::statisticsChanged);

    summary.onSelectedTabNameChanged(QStringLiteral("Easy"));
    const QString standard = summary.statistics();
    EXPECT_TRUE(standard.startsWith(QStringLiteral("<b>Base Parameters</b>"))) << standard.toStdString();
    summary.onSelectedTabNameChanged(QStringLiteral("Easy"));
    summary.onUpdateStatistics();
    EXPECT_EQ(changes.count(), 1) << "the same text announces nothing";

    // The easy panel's vase switch gives the vase groups.
    {
        app::PropertyItem* vase = app::SlicerModeHandler::getProperty(panels.easyItems("Easy"), "Vase");
        ASSERT_NE(vase, nullptr);
        vase->setValue(QVariant(true));
        summary.onUpdateStatistics();
        // Each group contributes one list, so three lists stand for Base Parameters, Perimeter and
        // Shell. The update is called directly, hence no event loop is needed here.
        EXPECT_EQ(summary.statistics().count(QStringLiteral("<ul")), 3);
        vase->setValue(QVariant(false));
    }

    // An unknown strategy gives an empty text. That differs from a failure while the text is made,
    // which gives the fixed notice checked at the end.
    summary.onSelectedTabNameChanged(QStringLiteral("Not a strategy"));
    EXPECT_TRUE(summary.statistics().isEmpty());

    // A unit the formatting has no postfix for throws while the text is made: the summary says
    // that there are no statistics, logged with the strategy's name.
    auto* speed = dynamic_cast<app::NumericBindingPresentationData*>(dictionary.find("segmentParams.speed").get());
    // The cast yields null when the key is absent or its entry is not numeric, so it is checked
    // before the unit is overwritten.
    ASSERT_NE(speed, nullptr);
    speed->parameterUnit = static_cast<slicer::SlicerParameterUnit>(999);
    LogLines log;
    // Coming from another tab, this selection has the text made again, now with the broken unit.
    summary.onSelectedTabNameChanged(QStringLiteral("Easy"));
    EXPECT_EQ(summary.statistics(), app::StrategySummaryModel::NoStatisticsText);
    EXPECT_EQ(countLines(log, "No statistics of strategy Easy: Unknown Slicer parameter Type"), 1);
}

// Panel changes recompute the text once per event-loop turn, and only while a panel shows it.
TEST_F(Statistics, PanelChangesRecomputeOnceWhileShown)
{
    app::SlicerModeHandler panels(nullptr, strategy, services.sequenceIdHandler());
    panels.discoverStrategies(strategy);
    app::StrategySummaryModel summary(panels, services.sequenceIdHandler(), sources, nullptr);
    summary.onSelectedTabNameChanged(QStringLiteral("Easy"));
    // The spy starts after the tab is chosen, so the first text is not among its counts.
    QSignalSpy changes(&summary, &app::StrategySummaryModel::statisticsChanged);
    app::PropertyItem* vase = app::SlicerModeHandler::getProperty(panels.easyItems("Easy"), "Vase");
    ASSERT_NE(vase, nullptr);

    // Events are processed without any effect on the count, so the change stays pending until the
    // summary becomes active.
    vase->setValue(QVariant(true));
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 0) << "no panel shows the summary";
    summary.setActive(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 1) << "shown again, the summary catches up";
    EXPECT_EQ(summary.statistics().count(QStringLiteral("<ul")), 3);

    // Two different items change before the event loop runs. Turning the vase mode off again also
    // brings back the groups it had left out, so there are more than three lists afterwards.
    vase->setValue(QVariant(false));
    app::SlicerModeHandler::getProperty(panels.easyItems("Easy"), "Ironing")->setValue(QVariant(true));
    EXPECT_EQ(changes.count(), 1) << "not within the turn";
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 2) << "two changes, one recomputation";
    EXPECT_GT(summary.statistics().count(QStringLiteral("<ul")), 3);
}

// The text of an entry of a fragment ("<li><b>Name: </b>text</li>"); empty when it is not listed.
std::string entryText(const std::string& fragment, const std::string& name)
{
    // For the name "Speed" this prefix has 18 characters, so in "<li><b>Speed: </b>50 mm/s</li>"
    // the text runs from 18 up to the closing tag and reads "50 mm/s". The colon and the tags
    // belong to the search, so a longer name that merely begins with "Speed" does not match.
    const std::string start = "<li><b>" + name + ": </b>";
    const auto at = fragment.find(start);
    if (at == std::string::npos)
        return {};
    const auto from = at + start.size();
    return fragment.substr(from, fragment.find("</li>", from) - from);
}

// Thicknesses below the layer are kept as negative heights; the summary shows them as the
// thickness they are. The easy strategy's shell is its wall thickness up and down.
TEST_F(Statistics, ThicknessesBelowTheLayerShowAsPositiveThicknesses)
{
    strategy.easyParamsMap["Easy"].wallThickness = 1.04f;
    const DynamicArray<std::string> easy = StrategyParamsStats::standardStats("Easy", sources);
    const std::vector<std::string> shown = headers(easy);
    const auto shell = std::find(shown.begin(), shown.end(), "Shell");
    ASSERT_NE(shell, shown.end());
    // The helper returns one header per fragment in the same order, so the position of "Shell"
    // among the headers is also the position of its fragment.
    const std::string& fragment = easy[static_cast<std::size_t>(shell - shown.begin())];
    EXPECT_EQ(entryText(fragment, "Top thickness"), "1.04 mm");
    EXPECT_EQ(entryText(fragment, "Bottom thickness"), "1.04 mm") << fragment;

    // No factory strategy shows a thickness below zero, the contraction's largest thickness included.
    for (const char* name : {"Default", "Fine", "Draft", "Easy"})
        for (const std::string& group : StrategyParamsStats::standardStats(name, sources))
            for (const char* field : {"Bottom thickness", "Top thickness", "Largest thickness"}) {
                const std::string text = entryText(group, field);
                // An entry that a group does not list comes back empty and passes. The emptiness
                // test has to stand first, because front() must not be called on an empty string.
                EXPECT_TRUE(text.empty() || text.front() != '-') << name << ": " << field << " " << text;
            }
}

} // namespace
} // namespace tarn::test
