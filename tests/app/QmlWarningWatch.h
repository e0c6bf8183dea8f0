#pragma once

#include <string>
#include <vector>

#include <QtGlobal>

class QMessageLogContext;
class QString;

namespace tarn::test {

// Whether the message is a warning of the QML engine: a warning or worse that names a QML file
// (binding errors, type errors, binding loops) or comes from QML's console.
bool isQmlWarning(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Installs a Qt message handler that fails the running test on every QML warning and passes every
// message on to the handler installed before (the program installs its own over it and passes
// them back). Once per process.
void installQmlWarningWatch();

// The QML warnings seen so far in the process.
std::vector<std::string> qmlWarnings();

} // namespace tarn::test
