// Values a person types into the settings dialog's strategy editor, with the keyboard and the mouse
// of the X server (clicks and keys through its test extension, not events handed to the window),
// and into the Prepare page's overrides editor print and come back after the program is started
// again as a process of its own on the same home: in the factory strategy and in a copy of it, a
// fill density, a speed and a count.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "app/DialogWindowSupport.h"
#include "app/RealInput.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "support/SanitizerReports.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/FileDialog.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/qmlModels/StrategySummaryModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settingsPages/SlicerSettingsPageModel.h"

namespace tarn::app::strategyedits {
namespace {

const QString Tab = QStringLiteral("Default");
const QString Factory = QStringLiteral("FDM Default");
// What the second run prints for the first to read: a marker, a key and its value on one line.
constexpr const char* ReportMark = "strategy-edit-report";

// One value typed into a field of the Default strategy's Infill row, and the line of the
// strategy's summary that shows it printed.
struct Edit {
    const char* field;
    const char* typed;
    const char* summary;
};

// On the factory strategy in the settings dialog: a percentage and a speed (a share of the base
// speed).
const std::vector<Edit> FactoryEdits = {
    {"spinBox_areaGenerationParams.fill.density.field", "80", "Fill density: </b>80.00 %"},
    {"spinBox_segmentParams.speed.field", "110", "Print speed: </b>66.0 mm/s"},
};
// On the factory strategy in the Prepare page's overrides editor: a count.
const std::vector<Edit> PanelEdits = {
    {"spinBox_areaGenerationParams.fill.subdivisionLevel.field", "5", "Subdivision level: </b>5"},
};
// On the copy made after them, which keeps them: another fill density.
const std::vector<Edit> CopyEdits = {
    {"spinBox_areaGenerationParams.fill.density.field", "45", "Fill density: </b>45.00 %"},
};

// The filament the G-code extrudes, in millimetres, absolute or relative, resets included.
double extruded(const std::string& gcode)
{
    std::istringstream lines(gcode);
    std::string line;
    bool relative = false;
    double position = 0.0;
    double total = 0.0;
    while (std::getline(lines, line)) {
        line = line.substr(0, line.find(';'));
        if (line.rfind("M83", 0) == 0)
            relative = true;
        else if (line.rfind("M82", 0) == 0)
            relative = false;
        const bool move = line.rfind("G1 ", 0) == 0 || line.rfind("G0 ", 0) == 0;
        const bool reset = line.rfind("G92 ", 0) == 0;
        const std::size_t at = line.find(" E");
        if ((!move && !reset) || at == std::string::npos)
            continue;
        const double value = std::atof(line.c_str() + at + 2);
        if (reset)
            position = value;
        else if (relative)
            total += value > 0.0 ? value : 0.0;
        else {
            if (value > position)
                total += value - position;
            position = value;
        }
    }
    return total;
}

// The statistics the dialog's summary shows for the tab of the active strategy setting.
QString summaryOf(TarnApplication& app)
{
    auto* page = dynamic_cast<SlicerSettingsPageModel*>(app.settingsPage(AppSettingType::Slicer));
    if (page == nullptr || page->strategySummaryModel() == nullptr)
        return {};
    page->strategySummaryModel()->onSelectedTabNameChanged(Tab);
    page->strategySummaryModel()->onUpdateStatistics();
    return page->strategySummaryModel()->statistics();
}

void printWithTheTab(TarnApplication& app)
{
    app.services().designProject().for_each_child([](ProjectObject* object) { object->setStrategy(Tab.toStdString()); });
    app.services().prepareProject().for_each([](ProjectObject* object) {
        if (object->objectType() == ProjectObjectType::Reference)
            object->setStrategy(Tab.toStdString());
    });
}

// Makes the setting the active one with the page's profile selector, as its combo does.
bool activate(TarnApplication& app, const std::string& name)
{
    SettingsPageModel& slicer = *app.settingsPage(AppSettingType::Slicer);
    slicer.actSettingCombo()->setCurrentText(QString::fromStdString(name));
    return test::waitFor([&] { return app.settings().actSetting(AppSettingType::Slicer) == name; }, 5000);
}

class ByHand {
public:
    ByHand(TarnApplication& app, test::RealInput& input) : mApp(app), mView(*app.view()), mInput(input) {}

    // A click of the shown item's centre; whether it showed.
    bool click(const QString& name, const QString& within = {})
    {
        QQuickItem* item = test::windowtest::waitForShown(mView, name, within);
        if (item == nullptr)
            return false;
        test::windowtest::reveal(*item);
        test::windowtest::waitForFrames(mView, 2);
        mInput.click(*item);
        test::windowtest::waitForFrames(mView, 2);
        return true;
    }

    // Opens the row with a click of its title, unless it is open already (the Prepare page's editor
    // and the dialog show the same rows).
    bool openRow(const QString& row, const QString& within)
    {
        QQuickItem* category = test::windowtest::waitForShown(mView, row, within);
        if (category == nullptr)
            return false;
        auto* item = category->property("item").value<QObject*>();
        if (item != nullptr && item->property("isOpen").toBool())
            return true;
        return click(row + QStringLiteral("_title"), within);
    }

    // The field chosen with a triple click, its text selected with Ctrl+A, the digits typed, and
    // Tab to leave it; what the field then reads, or why it took no typing.
    QString type(const QString& field, const QString& text, const QString& within)
    {
        QQuickItem* item = test::windowtest::waitForShown(mView, field, within);
        if (item == nullptr)
            return QStringLiteral("the field %1 does not show").arg(field);
        test::windowtest::reveal(*item);
        test::windowtest::waitForFrames(mView, 2);
        mInput.click(*item, 3);
        if (!test::waitFor([&] { return item->hasActiveFocus(); }, 5000))
            return QStringLiteral("the field %1 took no keyboard").arg(field);
        mInput.key(QStringLiteral("a"), true);
        mInput.type(text);
        test::waitFor([&] { return item->property("text").toString() == text; }, 5000);
        mInput.key(QStringLiteral("Tab"));
        test::waitFor([&] { return !item->hasActiveFocus(); }, 5000);
        test::windowtest::waitForFrames(mView, 2);
        return item->property("text").toString();
    }

private:
    TarnApplication& mApp;
    ApplicationView& mView;
    test::RealInput& mInput;
};

// The report lines of the second run's output, by key.
std::map<std::string, std::string> reportOf(const std::string& output)
{
    std::map<std::string, std::string> report;
    std::istringstream lines(output);
    std::string line;
    const std::string mark = std::string(ReportMark) + " ";
    while (std::getline(lines, line)) {
        const std::size_t at = line.find(mark);
        if (at == std::string::npos)
            continue;
        const std::string rest = line.substr(at + mark.size());
        const std::size_t space = rest.find(' ');
        if (space != std::string::npos)
            report[rest.substr(0, space)] = rest.substr(space + 1);
    }
    return report;
}

std::string oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString();
}

TEST(ProgramWindow, StrategyValuesTypedByHandPrintAndOutliveARestartOfTheProcess)
{
    test::LaterStartDataFolder data;
    ASSERT_TRUE(data.valid());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string box = (folder.path() + QStringLiteral("/box.stl")).toStdString();
    test::writeBoxStl(box, 0, 0, 0, 20, 20, 12);
    test::RealInput input;
    ASSERT_TRUE(input.valid()) << "the X server's test extension";
    test::windowtest::FileDialogAnswers dialogs([&folder](const FileDialogRequest& request) {
        return QStringList{folder.path() + QLatin1Char('/') + request.selectedFile};
    });

    struct {
        std::string beforeGCode;
        double factory = 0.0;
        double copy = 0.0;
        std::string factoryGCode;
        std::vector<std::string> typed;
        QString factorySummary;
        QString copySummary;
        std::string copyName;
    } seen;
    const int status = windowtest::runWithArguments({QString::fromStdString(box)}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            test::windowtest::PopupAnswers popups(app, test::windowtest::PopupAnswers::firstButtonButNoToSaving);
            ApplicationView& view = *app.view();
            windowtest::placeWindow(view, QRect(0, 0, 1280, 960));
            windowtest::registerFactoryStrategies(app);
            test::waitFor([&] { return windowtest::isIdle(app); }, 60000);
            printWithTheTab(app);
            seen.beforeGCode = windowtest::sliceAndExport(app, view).gcode;

            ByHand hand(app, input);
            const QString dialogRows = QStringLiteral("settingsParameters_slicer");
            const auto typeAll = [&](const std::vector<Edit>& edits, const QString& within) {
                hand.openRow(QStringLiteral("overridesCategory_Infill"), within);
                for (const Edit& edit : edits)
                    seen.typed.push_back(
                        oneLine(hand.type(QString::fromLatin1(edit.field), QString::fromLatin1(edit.typed), within)));
            };
            const auto editRow = [&](const std::vector<Edit>& edits) {
                hand.click(QStringLiteral("strategyComboTab.") + Tab, QStringLiteral("settingsDialog"));
                typeAll(edits, dialogRows);
            };
            // The Prepare page's overrides editor of the box's strategy.
            hand.click(QStringLiteral("overridesTab_") + Tab, QStringLiteral("overridesEditor"));
            typeAll(PanelEdits, QStringLiteral("overridesEditor"));
            test::saveScreenshot(view.grabWindow(), "strategy-edits/prepare-panel.png");
            app.onOpenSettings();
            hand.click(QStringLiteral("settingsTab1"));
            editRow(FactoryEdits);
            test::saveScreenshot(view.grabWindow(), "strategy-edits/factory.png");
            seen.factorySummary = summaryOf(app);
            hand.click(QStringLiteral("settingsDialogClose"));
            test::waitFor([&] { return !windowtest::itemVisible(view, QStringLiteral("settingsDialog")); }, 5000);
            const windowtest::ExportedSlice factory = windowtest::sliceAndExport(app, view);
            seen.factory = extruded(factory.gcode);
            seen.factoryGCode = factory.gcode;

            // A copy of the edited factory strategy, made the active one, and edited in its turn.
            app.onOpenSettings();
            hand.click(QStringLiteral("settingsTab1"));
            hand.click(QStringLiteral("settingsDuplicate_slicer"));
            seen.copyName = app.settingsPage(AppSettingType::Slicer)->editedSettingName();
            activate(app, seen.copyName);
            test::windowtest::waitForFrames(view, 2);
            editRow(CopyEdits);
            test::saveScreenshot(view.grabWindow(), "strategy-edits/copy.png");
            seen.copySummary = summaryOf(app);
            hand.click(QStringLiteral("settingsDialogClose"));
            test::waitFor([&] { return !windowtest::itemVisible(view, QStringLiteral("settingsDialog")); }, 5000);
            seen.copy = extruded(windowtest::sliceAndExport(app, view).gcode);
            app.onCloseClicked();
        });
    });
    EXPECT_EQ(status, 0);
    ASSERT_EQ(seen.typed.size(), PanelEdits.size() + FactoryEdits.size() + CopyEdits.size());
    // What each field reads after Tab: the typed number, or why it took no typing.
    const auto reads = [](const std::string& shown, const char* typed) {
        bool number = false;
        const double value = QString::fromStdString(shown).toDouble(&number);
        return number && value == QString::fromLatin1(typed).toDouble();
    };
    std::vector<Edit> typed = PanelEdits;
    typed.insert(typed.end(), FactoryEdits.begin(), FactoryEdits.end());
    for (std::size_t i = 0; i < typed.size(); ++i)
        EXPECT_TRUE(reads(seen.typed[i], typed[i].typed)) << typed[i].field << ": " << seen.typed[i];
    EXPECT_TRUE(reads(seen.typed.back(), CopyEdits.back().typed)) << seen.typed.back();
    for (const Edit& edit : typed)
        EXPECT_TRUE(seen.factorySummary.contains(QString::fromUtf8(edit.summary))) << edit.summary;
    EXPECT_TRUE(seen.copySummary.contains(QString::fromUtf8(CopyEdits.front().summary)));
    // What was typed prints: the infill's moves at the typed speed (66 mm/s, F3960) where they ran
    // at 75 mm/s before, and the copy's thinner fill extrudes less than the factory strategy's.
    ASSERT_FALSE(seen.beforeGCode.empty());
    EXPECT_EQ(seen.beforeGCode.find("F3960"), std::string::npos);
    EXPECT_NE(seen.factoryGCode.find("F3960"), std::string::npos);
    EXPECT_LT(seen.copy, seen.factory * 0.97) << "the copy's thinner fill";
    EXPECT_GT(seen.copy, 0.0);

    // The program started again as a process of its own on the same home: the second half of this
    // test below, which reports what it reads.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "TARN_SHARD_BY_TEST"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("TARN_STRATEGY_EDITS_BOX"), QString::fromStdString(box));
    environment.insert(QStringLiteral("TARN_STRATEGY_EDITS_COPY"), QString::fromStdString(seen.copyName));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // This test executable (the tests' Qt application has gone with the program's run).
    process.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                  {QStringLiteral("--gtest_filter=ProgramWindow.DISABLED_StrategyValuesTypedByHandAfterARestart"),
                   QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_brief=1")});
    ASSERT_TRUE(process.waitForFinished(400000)) << "the second run ended";
    const std::string output = process.readAll().toStdString();
    EXPECT_EQ(test::sanitizerReport(output), "");
    EXPECT_EQ(process.exitCode(), 0) << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
    const std::map<std::string, std::string> report = reportOf(output);
    ASSERT_EQ(report.count("factory"), 1u) << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
    for (const Edit& edit : typed)
        EXPECT_NE(report.at("factory").find(edit.summary), std::string::npos) << edit.summary;
    ASSERT_EQ(report.count("copy"), 1u);
    EXPECT_NE(report.at("copy").find(CopyEdits.front().summary), std::string::npos);
    ASSERT_EQ(report.count("active"), 1u);
    EXPECT_EQ(report.at("active"), seen.copyName);
    ASSERT_EQ(report.count("extruded"), 1u);
    EXPECT_NEAR(std::stod(report.at("extruded")), seen.copy, seen.copy * 1e-3) << "the copy prints as before";
}

// The second half of the test above, in a process of its own: the program's start on the home the
// first half left, what the dialog's summary reads for both strategies, and what the active one
// prints. Run only by the first half.
TEST(ProgramWindow, DISABLED_StrategyValuesTypedByHandAfterARestart)
{
    const QString box = qEnvironmentVariable("TARN_STRATEGY_EDITS_BOX");
    const std::string copy = qEnvironmentVariable("TARN_STRATEGY_EDITS_COPY").toStdString();
    ASSERT_FALSE(box.isEmpty());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    test::windowtest::FileDialogAnswers dialogs([&folder](const FileDialogRequest& request) {
        return QStringList{folder.path() + QLatin1Char('/') + request.selectedFile};
    });
    std::map<std::string, std::string> report;
    const int status = windowtest::runWithArguments({box}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            test::windowtest::PopupAnswers popups(app, test::windowtest::PopupAnswers::firstButtonButNoToSaving);
            ApplicationView& view = *app.view();
            windowtest::registerFactoryStrategies(app);
            test::waitFor([&] { return windowtest::isIdle(app); }, 60000);
            report["active"] = app.settings().actSetting(AppSettingType::Slicer);
            printWithTheTab(app);
            report["extruded"] = std::to_string(extruded(windowtest::sliceAndExport(app, view).gcode));
            report["copy"] = oneLine(summaryOf(app));
            activate(app, Factory.toStdString());
            report["factory"] = oneLine(summaryOf(app));
            activate(app, copy);
            app.onCloseClicked();
        });
    });
    for (const auto& [key, value] : report)
        std::cout << ReportMark << " " << key << " " << value << std::endl;
    EXPECT_EQ(status, 0);
}

} // namespace
} // namespace tarn::app::strategyedits
