#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QTemporaryDir>
#include <QTimer>

#include "tarnAppCore/application/AppFileOperations.h"
#include "app/AppTestSupport.h"
#include "tarnAppCore/application/FileDialog.h"
#include "app/Program.h"
#include "tarnAppCore/application/ProjectFileAccess.h"
#include "app/QTarnApplication.h"
#include "tarnAppCore/application/StartupRegistrations.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "core/log.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/tasks/GridItemList.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app::filetest {

// A project file access that records what it was asked and answers as told; a load it accepts
// reports on the next turn of the event loop, as a real background load does.
class ScriptedProjectFiles : public ProjectFileAccess {
public:
    struct Script {
        bool loads = true;
        bool saves = true;
        std::vector<std::string> loadsAsked;
        std::vector<std::string> savesAsked;
        // Runs when a load reports, before projectLoaded (the loaded project's state).
        std::function<void()> onLoaded;
    };

    explicit ScriptedProjectFiles(Script& script) : mScript(script) {}

    bool startLoadingAsync(const std::string& path, bool autoLoaded) override
    {
        mScript.loadsAsked.push_back(path);
        if (!mScript.loads) {
            Q_EMIT TarnApplication::instance().projectLoaded(false, autoLoaded);
            return false;
        }
        Script& script = mScript;
        // A report still pending when the access goes (the test ended) is dropped with it.
        QTimer::singleShot(0, &mReports, [&script, autoLoaded] {
            if (script.onLoaded)
                script.onLoaded();
            Q_EMIT TarnApplication::instance().projectLoaded(true, autoLoaded);
        });
        return true;
    }
    bool save() override
    {
        mScript.savesAsked.push_back("<own path>");
        return mScript.saves;
    }
    bool saveAs(const std::string& path) override
    {
        mScript.savesAsked.push_back(path);
        return mScript.saves;
    }

private:
    Script& mScript;
    QObject mReports;
};

// The application with a fresh default project on the design page for every test, popups answered
// from a queue (0 when it is empty), file dialogs answered from a queue (cancelled when empty) and
// a scratch folder.
class FileCommandsFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::prepareProgram();
        app = new TarnApplication(test::testApplication());
    }
    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
    }

    void SetUp() override
    {
        // A log of an earlier test may have ended without a successor.
        if (spdlog::default_logger_raw() == nullptr) {
            const char* argv[] = {"tarn_app_tests"};
            log::init(1, argv);
        }
        ASSERT_TRUE(folder.isValid());
        script = ScriptedProjectFiles::Script{};
        app->setProjectFileAccess(std::make_unique<ScriptedProjectFiles>(script));
        app->newProject("Default Project");
        app->setActivePage(PageType::Design);
        answering = QObject::connect(&app->messagePopup(), &ModalPopupBase::showPopupChanged, app, [this](bool shown) {
            if (!shown)
                return;
            popupTitles.push_back(app->messagePopup().params().title());
            popupMessages.push_back(app->messagePopup().params().message());
            popupButtons.push_back(app->messagePopup().params().buttonTexts());
            QStringList cells;
            if (GridItemList* grid = app->messagePopup().params().items())
                for (int i = 0; i < grid->size(); ++i)
                    cells << grid->at(i)->text();
            popupGrids.push_back(cells);
            if (whilePopupShown)
                whilePopupShown();
            const int answer = popupAnswers.empty() ? 0 : popupAnswers.front();
            if (!popupAnswers.empty())
                popupAnswers.pop_front();
            QTimer::singleShot(0, app, [answer] {
                app->messagePopup().setReturnCode(answer);
                app->messagePopup().onClosed();
            });
        });
        setFileDialogHandler([this](const FileDialogRequest& request) {
            dialogRequests.push_back(request);
            if (dialogAnswers.empty())
                return QStringList();
            QStringList answer = dialogAnswers.front();
            dialogAnswers.pop_front();
            return answer;
        });
    }

    void TearDown() override
    {
        test::waitFor([] { return app->fileOperations().pendingImports().empty(); }, 30000);
        QObject::disconnect(answering);
        setFileDialogHandler([](const FileDialogRequest&) { return QStringList(); });
        whilePopupShown = nullptr;
        app->services().undoEngine().clear();
        app->newProject("Default Project");
        app->setProjectFileAccess(nullptr);
    }

    std::string path(const std::string& name) const { return folder.filePath(QString::fromStdString(name)).toStdString(); }

    static void writeText(const std::string& file, const std::string& text)
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }

    // An ASCII STL of the axis-aligned box (file coordinates, z up).
    static void writeBoxStl(const std::string& file, float x0, float y0, float z0, float x1, float y1, float z1)
    {
        tarn::test::writeBoxStl(file, x0, y0, z0, x1, y1, z1);
    }

    // Waits until every import and export task has ended and their results have arrived.
    static bool waitForTasks(const std::vector<std::string>& names, int milliseconds = 60000)
    {
        return test::waitFor(
            [&names] {
                for (const std::string& name : names)
                    if (app->asyncTaskManager().findTask(name) != nullptr)
                        return false;
                return app->fileOperations().pendingImports().empty();
            },
            milliseconds) &&
               settle();
    }

    // One more turn of the event loop: what was queued last (the undo group's closing) is done.
    static bool settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return true;
    }

    int popupCount(const QString& title) const
    {
        return static_cast<int>(std::count(popupTitles.begin(), popupTitles.end(), title));
    }

    inline static TarnApplication* app = nullptr;
    QTemporaryDir folder;
    ScriptedProjectFiles::Script script;
    std::deque<int> popupAnswers;
    std::vector<QString> popupTitles;
    std::vector<QString> popupMessages;
    std::vector<QStringList> popupButtons;
    // The popup's grid cells' texts (empty for a popup without a grid).
    std::vector<QStringList> popupGrids;
    std::function<void()> whilePopupShown;
    std::deque<QStringList> dialogAnswers;
    std::vector<FileDialogRequest> dialogRequests;
    QMetaObject::Connection answering;
};

} // namespace tarn::app::filetest
