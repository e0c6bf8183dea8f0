/*
 * Turns warnings of the QML engine into failures of the running test. The installed handler sorts
 * each message, records and reports the QML ones, and then hands every message on to the handler
 * it replaced, or to stderr when there was none. The mutex guards the list, since Qt may call a
 * handler from several threads.
 */
#include "app/QmlWarningWatch.h"

#include <mutex>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QMessageLogContext>
#include <QString>

namespace tarn::test {

namespace {

std::mutex gMutex;
std::vector<std::string> gWarnings;
QtMessageHandler gPrevious = nullptr;

void watch(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (isQmlWarning(type, context, message)) {
        {
            // The lock ends before the failure is reported, so gtest's work does not run while the
            // list is locked.
            std::lock_guard lock(gMutex);
            gWarnings.push_back(message.toStdString());
        }
        ADD_FAILURE() << "QML warning: " << message.toStdString();
    }
    if (gPrevious != nullptr)
        gPrevious(type, context, message);
    else
        fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

bool isQmlWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return false;
    const QByteArray category = context.category != nullptr ? QByteArray(context.category) : QByteArray();
    if (category == "qml" || category == "js")
        return true;
    if (context.file != nullptr && QByteArray(context.file).endsWith(".qml"))
        return true;
    // Catches a location given only in the text, such as "qrc:/Main.qml:12: ...".
    return message.contains(QLatin1String(".qml:"));
}

void installQmlWarningWatch()
{
    static std::once_flag once;
    std::call_once(once, [] { gPrevious = qInstallMessageHandler(watch); });
}

std::vector<std::string> qmlWarnings()
{
    std::lock_guard lock(gMutex);
    return gWarnings;
}

} // namespace tarn::test
