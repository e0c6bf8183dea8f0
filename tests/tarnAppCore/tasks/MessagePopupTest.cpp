#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <vector>

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/tasks/TasksTestSupport.h"

namespace tarn::test {
namespace {

using app::MessagePopupModel;
using app::MessagePopupParams;

// The QML popup's share, scripted: it records what it was asked, presses the scripted button and
// reports itself hidden once closed. An answer of -2 never answers.
class ScriptedAnswerer {
public:
    struct Asked {
        QString title;
        QString message;
        QStringList buttons;
        QThread* thread;
    };

    explicit ScriptedAnswerer(MessagePopupModel& model) : mModel(model)
    {
        QObject::connect(&model, &MessagePopupModel::showPopupChanged, &model, [this](bool showing) {
            if (!showing) {
                QTimer::singleShot(0, &mModel, [this] { mModel.onClosed(); });
                return;
            }
            const MessagePopupParams& params = mModel.params();
            asked.push_back(Asked{params.title(), params.message(), params.buttonTexts(), QThread::currentThread()});
            const int answer = mAnswers.empty() ? -1 : mAnswers.front();
            if (!mAnswers.empty())
                mAnswers.erase(mAnswers.begin());
            if (answer != -2)
                QTimer::singleShot(0, &mModel, [this, answer] { mModel.setReturnCode(answer); });
        });
    }

    void answer(std::vector<int> answers) { mAnswers = std::move(answers); }

    std::vector<Asked> asked;

private:
    MessagePopupModel& mModel;
    std::vector<int> mAnswers;
};

void setThreeButtons(MessagePopupParams& params)
{
    params.setButtonTexts({"Yes", "No", "Cancel"});
    params.setTitle("ignored title");
    params.setMessage("ignored message");
}

TEST(MessagePopupModel, AnswersThePressedButtonOnTheGuiThread)
{
    MessagePopupModel model;
    ScriptedAnswerer answerer(model);
    int keysReleased = 0;
    model.sReleasePressedKeys.connect(std::function<void()>([&] { ++keysReleased; }));
    MessagePopupParams params;
    setThreeButtons(params);

    struct Case {
        int pressed;
        int answered;
    };
    // The second button, Escape (-1), the first.
    for (const Case c : {Case{1, 1}, Case{-1, -1}, Case{0, 0}}) {
        answerer.answer({c.pressed});
        EXPECT_EQ(model.show("Repair", "Repair the model?", &params), c.answered);
        EXPECT_FALSE(model.showPopup());
        EXPECT_FALSE(model.isVisible());
    }
    ASSERT_EQ(answerer.asked.size(), 3u);
    EXPECT_EQ(answerer.asked[0].title, "Repair") << "the title given to show wins over the params'";
    EXPECT_EQ(answerer.asked[0].message, "Repair the model?");
    EXPECT_EQ(answerer.asked[0].buttons, (QStringList{"Yes", "No", "Cancel"}));
    EXPECT_EQ(keysReleased, 3);
}

// Closing, the popup shows nothing but still holds its cycle: a message asked for then would wait.
TEST(MessagePopupModel, TheCycleRunsUntilThePopupHasClosed)
{
    MessagePopupModel model;
    ScriptedAnswerer answerer(model);
    bool heldWhileClosing = false;
    QObject::connect(&model, &MessagePopupModel::showPopupChanged, &model, [&](bool showing) {
        if (!showing)
            heldWhileClosing = model.cycleRunning();
    });
    MessagePopupParams params;
    setThreeButtons(params);
    answerer.answer({0});
    EXPECT_FALSE(model.cycleRunning());
    EXPECT_EQ(model.show("t", "m", &params), 0);
    EXPECT_TRUE(heldWhileClosing);
    EXPECT_FALSE(model.cycleRunning());
}

TEST(MessagePopupModel, NullParamsAnswerCancelAndShowNothing)
{
    MessagePopupModel model;
    ScriptedAnswerer answerer(model);
    EXPECT_EQ(model.show("t", "m", nullptr), -1);
    EXPECT_TRUE(answerer.asked.empty());
}

TEST(MessagePopupModel, AWorkerWaitsForTheAnswerGivenOnTheGuiThread)
{
    MessagePopupModel model;
    ScriptedAnswerer answerer(model);
    answerer.answer({2, 0});
    std::future<std::pair<int, int>> asked = std::async(std::launch::async, [&model] {
        MessagePopupParams params;
        params.setButtonTexts({"Millimetre", "Centimetre", "Inch"});
        const int first = model.show("Unit", "Which unit?", &params);
        MessagePopupParams ok;
        const int second = model.show("Done", "Imported.", &ok);
        return std::make_pair(first, second);
    });
    ASSERT_TRUE(runEventsUntil([&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(asked.get(), std::make_pair(2, 0));
    ASSERT_EQ(answerer.asked.size(), 2u);
    EXPECT_EQ(answerer.asked[0].thread, QThread::currentThread()) << "QML hears of the popup on the GUI thread";
    EXPECT_EQ(answerer.asked[0].buttons, (QStringList{"Millimetre", "Centimetre", "Inch"}));
    EXPECT_EQ(answerer.asked[1].buttons, QStringList{"OK"});
}

TEST(MessagePopupModel, WorkersAskingTogetherAreAnsweredInTurn)
{
    MessagePopupModel model;
    ScriptedAnswerer answerer(model);
    answerer.answer({0, 1, 0, 1});
    auto ask = [&model] {
        MessagePopupParams params;
        params.setButtonTexts({"A", "B"});
        return model.show("Question", "Which?", &params);
    };
    std::vector<std::future<int>> answers;
    for (int i = 0; i < 4; ++i)
        answers.push_back(std::async(std::launch::async, ask));
    ASSERT_TRUE(runEventsUntil([&] {
        for (auto& answer : answers)
            if (answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                return false;
        return true;
    }));
    std::multiset<int> got;
    for (auto& answer : answers)
        got.insert(answer.get());
    // Each caller had a popup of its own; none got an answer meant for no one.
    EXPECT_EQ(got, (std::multiset<int>{0, 0, 1, 1}));
    EXPECT_EQ(answerer.asked.size(), 4u);
}

TEST(MessagePopupModel, ASecondCallWaitsAtMostASecondForAnUnansweredPopup)
{
    MessagePopupModel model;
    ScriptedAnswerer answerer(model);
    answerer.answer({-2});
    MessagePopupParams params;
    std::future<int> first = std::async(std::launch::async, [&] { return model.show("First", "Waiting", &params); });
    ASSERT_TRUE(runEventsUntil([&] { return model.showPopup(); }));

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(model.show("Second", "Not shown", &params), -1);
    EXPECT_GE(timer.elapsed(), 900);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(answerer.asked.size(), 1u) << "the second popup was not shown";

    model.setReturnCode(1);
    ASSERT_TRUE(runEventsUntil([&] { return first.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(first.get(), 1);
}

// Each question takes only its own answer: a second answer of the same popup (a double click, a
// click while it fades out) and an answer given while no popup is open are dropped, and the next
// question waits for an answer of its own.
TEST(MessagePopupModel, EveryQuestionGetsItsOwnAnswer)
{
    MessagePopupModel model;
    int shownCount = 0;
    QObject::connect(&model, &MessagePopupModel::showPopupChanged, &model, [&](bool showing) {
        if (!showing) {
            // Late answers of the closing popup, before and after it is hidden.
            model.setReturnCode(0);
            QTimer::singleShot(0, &model, [&model] {
                model.setReturnCode(0);
                model.onClosed();
                model.setReturnCode(0);
            });
            return;
        }
        ++shownCount;
        const int answer = shownCount == 1 ? 1 : 2;
        QTimer::singleShot(0, &model, [&model, answer] {
            model.setReturnCode(answer);
            model.setReturnCode(0);  // the second click of a double click
        });
    });
    MessagePopupParams params;
    setThreeButtons(params);
    EXPECT_EQ(model.show("First", "?", &params), 1);
    model.setReturnCode(0);  // while no popup is open
    EXPECT_EQ(model.show("Second", "?", &params), 2) << "not the late answers of the first";
    EXPECT_EQ(shownCount, 2);
}

// Two popups of different kinds (a wizard and a message, say) asked one inside the other's loop:
// the outer one answered first leaves the screen at once, though its caller returns only after the
// inner question, so that the inner popup it covered can be answered; each gets its own answer.
TEST(MessagePopupModel, AnAnsweredPopupLeavesTheScreenWhileAnotherQuestionRunsInsideItsLoop)
{
    MessagePopupModel outer;
    MessagePopupModel inner;
    MessagePopupParams params;
    setThreeButtons(params);
    int innerAnswer = -2;
    bool outerHiddenAtOnce = false;
    bool innerShownAfterOuterAnswer = false;
    QObject::connect(&inner, &MessagePopupModel::showPopupChanged, &inner, [&](bool showing) {
        if (!showing) {
            inner.onClosed();
            return;
        }
        QTimer::singleShot(0, &outer, [&] {
            outer.setReturnCode(2);
            outerHiddenAtOnce = !outer.showPopup();
            innerShownAfterOuterAnswer = inner.showPopup();
            inner.setReturnCode(1);
        });
    });
    QObject::connect(&outer, &MessagePopupModel::showPopupChanged, &outer, [&](bool showing) {
        if (!showing) {
            outer.onClosed();
            return;
        }
        QTimer::singleShot(0, &inner, [&] { innerAnswer = inner.show("Inner", "?", &params); });
    });
    EXPECT_EQ(outer.show("Outer", "?", &params), 2);
    EXPECT_EQ(innerAnswer, 1);
    EXPECT_TRUE(outerHiddenAtOnce);
    EXPECT_TRUE(innerShownAfterOuterAnswer);
    EXPECT_FALSE(outer.cycleRunning());
    EXPECT_FALSE(inner.cycleRunning());
}

// A worker's question is answered by the button pressed on the GUI thread; a second worker that
// asks meanwhile waits a second and gets -1, never -2 or the first one's answer.
TEST(MessagePopupModel, ASecondWorkerAskingMeanwhileGetsCancelAfterASecond)
{
    MessagePopupModel model;
    ScriptedAnswerer answerer(model);
    answerer.answer({-2});
    auto ask = [&model] {
        MessagePopupParams params;
        params.setButtonTexts({"A", "B", "C"});
        return model.show("Question", "Which?", &params);
    };
    std::future<int> first = std::async(std::launch::async, ask);
    ASSERT_TRUE(runEventsUntil([&] { return model.showPopup(); }));
    QElapsedTimer timer;
    timer.start();
    std::future<int> second = std::async(std::launch::async, ask);
    ASSERT_TRUE(runEventsUntil([&] { return second.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    const qint64 waited = timer.elapsed();
    EXPECT_EQ(second.get(), -1);
    EXPECT_GE(waited, 900);
    EXPECT_EQ(answerer.asked.size(), 1u) << "the second question was not shown";
    model.setReturnCode(2);
    ASSERT_TRUE(runEventsUntil([&] { return first.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(first.get(), 2);
}

TEST(MessagePopupModel, APopupThatNeverHidesStillReturnsItsAnswer)
{
    MessagePopupModel model;
    // A QML side that answers but never reports itself hidden.
    QObject::connect(&model, &MessagePopupModel::showPopupChanged, &model, [&model](bool showing) {
        if (showing)
            QTimer::singleShot(0, &model, [&model] { model.setReturnCode(0); });
    });
    MessagePopupParams params;
    EXPECT_EQ(model.show("t", "m", &params), 0);
    EXPECT_FALSE(model.showPopup());
}

} // namespace
} // namespace tarn::test
