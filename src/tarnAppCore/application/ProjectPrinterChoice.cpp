// The printer an opened project was saved for: made active where it is installed, else told, with
// the offer to add it where the program has it among its own printers.

#include <cstdint>
#include <string>

#include <QStringList>
#include <QTimer>

#include "core/log.h"
#include "tarnAppCore/application/AppFileOperations.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/ProjectLoader.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/ProjectSettingsAdoption.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"

namespace tarn::app {

namespace {

constexpr const char* ProjectPrinterTitle = "PROJECT PRINTER";
// How often the question looks again whether it may be shown.
constexpr int ProjectPrinterDelayMs = 200;

// The name goes into rich text, so it is escaped before the tags are put around it: a printer
// called A<B shows as written instead of opening a tag.
QString boldName(const std::string& name)
{
    return QStringLiteral("<b>") + QString::fromStdString(name).toHtmlEscaped() + QStringLiteral("</b>");
}

} // namespace

// Settles at once the cases that need no answer: an active printer changes nothing, an installed
// one is made active. The other two are left to askForProjectPrinter, which looks at everything
// again when it runs.
void TarnApplication::takeUpProjectPrinter(const ProjectPrinterRecord& printer)
{
    // Counted before the standing is looked at, so that even a project whose printer is already
    // active outdates the questions still waiting from earlier loads. If this load is number 4, a
    // waiting question that holds 3 gives up.
    const std::uint64_t load = ++mProjectPrinterLoads;
    switch (projectPrinterStanding(*mSettings, printer)) {
    case ProjectPrinterStanding::Active:
        return;
    case ProjectPrinterStanding::Installed:
        log::info("The opened project's printer \"{}\" is active in place of \"{}\"", printer.name,
                  mSettings->actSetting(AppSettingType::Printer));
        mSettings->setActSetting(AppSettingType::Printer, printer.name, true);
        return;
    case ProjectPrinterStanding::Addable:
    case ProjectPrinterStanding::Unknown:
        break;
    }
    const std::string path = mServices->projectHandler().projectPath();
    // The zero delay runs the question from the event loop, after the caller has returned. The
    // lambda therefore holds copies of the path and the record, and with this object as context
    // the call is dropped if the application is destroyed first.
    QTimer::singleShot(0, this, [this, load, path, printer] { askForProjectPrinter(load, path, printer); });
}

// True when nothing else claims the user: the start-up is announced, and no load, pending import,
// popup, progress bar or wizard is in the way. A wizard that was never made counts as closed.
bool TarnApplication::quietForQuestion() const
{
    // The first start's wizards come one after another within the end of the start-up.
    return mStartupAnnounced && !mProjectLoader->isLoading() && mFileOperations->pendingImports().empty() &&
           !mMessagePopup->showPopup() && !mMessagePopup->isVisible() && !mMessagePopup->cycleRunning() &&
           !mTaskManager->progressBar().showProgress() && (mSettingsWizard == nullptr || !mSettingsWizard->showPopup());
}

void TarnApplication::askForProjectPrinter(std::uint64_t load, const std::string& projectPath,
                                           const ProjectPrinterRecord& printer)
{
    // Another project opened, or a new one started, meanwhile: the question is no longer its.
    if (mServices == nullptr || load != mProjectPrinterLoads || mServices->projectHandler().projectPath() != projectPath)
        return;
    // Waits by asking again with the same load and path, with no limit on the tries; the check
    // above ends the chain once the project has changed.
    if (!quietForQuestion()) {
        QTimer::singleShot(ProjectPrinterDelayMs, this, [this, load, projectPath, printer] {
            askForProjectPrinter(load, projectPath, printer);
        });
        return;
    }
    // Settled afresh: a printer may have been added or chosen meanwhile.
    const ProjectPrinterStanding standing = projectPrinterStanding(*mSettings, printer);
    if (standing == ProjectPrinterStanding::Active)
        return;
    if (standing == ProjectPrinterStanding::Installed) {
        mSettings->setActSetting(AppSettingType::Printer, printer.name, true);
        return;
    }
    const std::string active = mSettings->actSetting(AppSettingType::Printer);
    QString message = QStringLiteral("This project was made for the printer %1, which is not installed here.")
                          .arg(boldName(printer.name));
    // With no active printer the sentence is left out, as it would name nothing.
    if (!active.empty())
        message += QStringLiteral(" It is sliced with %1.").arg(boldName(active));
    MessagePopupParams params;
    if (standing == ProjectPrinterStanding::Unknown) {
        // Each sentence has its name filled in before it is joined to the message, so a printer
        // name that itself contains %1 is not taken for a place marker by a later arg.
        message += QStringLiteral("<br><br>%1 is none of the printers the program can add.").arg(boldName(printer.name));
        params.setButtonTexts({QStringLiteral("OK")});
        params.setImportantButtonIndex(0);
        mServices->showGeneralMessagePopup(QString::fromLatin1(ProjectPrinterTitle), message, &params);
        return;
    }
    message += QStringLiteral("<br><br>Add %1 as the program has it, and slice with it? (Changes made to it where "
                              "the project was saved are not in the project.)")
                   .arg(boldName(printer.name));
    params.setButtonTexts({QStringLiteral("Add printer"), QStringLiteral("Keep current printer")});
    params.setImportantButtonIndex(0);
    // Answer 0 is the first button, "Add printer"; any other answer keeps the current printer. The
    // services are tested again because they may have gone while the popup was open.
    const int answer = mServices->showGeneralMessagePopup(QString::fromLatin1(ProjectPrinterTitle), message, &params);
    if (answer != 0 || mServices == nullptr)
        return;
    // The name that comes back, not the one in the record, is what is made active below; an empty
    // one counts as failure and leaves the active printer as it was.
    const std::string added = addProjectPrinter(*mSettings, printer);
    if (added.empty()) {
        log::error("The printer \"{}\" of the opened project could not be added", printer.name);
        showGeneralMessagePopup(QString::fromLatin1(ProjectPrinterTitle),
                                QStringLiteral("The printer %1 could not be added.").arg(boldName(printer.name)),
                                {QStringLiteral("OK")});
        return;
    }
    mSettings->setActSetting(AppSettingType::Printer, added, true);
    saveSettings({}, false);
}

} // namespace tarn::app
