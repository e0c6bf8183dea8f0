#include "tarnAppCore/printerInterfaces/ShellCommand.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace tarn::app {

bool isBlank(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

std::string quoteShellWord(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::string insertFilePath(std::string_view command, std::string_view path)
{
    constexpr std::string_view placeholder = "%{File}";
    std::string made(command);
    const std::size_t at = made.find(placeholder);
    if (at != std::string::npos)
        made.replace(at, placeholder.size(), quoteShellWord(path));
    return made;
}

ShellCommandResult runShellCommand(const std::string& command)
{
    ShellCommandResult result;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), QString::fromStdString(command)},
                  QIODevice::ReadOnly);
    if (!process.waitForStarted(-1)) {
        result.error = process.errorString().toStdString();
        return result;
    }
    result.started = true;
    if (!process.waitForFinished(-1) && process.state() != QProcess::NotRunning) {
        result.error = process.errorString().toStdString();
        process.kill();
        process.waitForFinished(-1);
        return result;
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        result.error = "the command ended abnormally: " + process.errorString().toStdString();
        return result;
    }
    result.exitCode = process.exitCode();
    result.succeeded = result.exitCode == 0;
    if (!result.succeeded)
        result.error = "the command ended with exit status " + std::to_string(result.exitCode);
    return result;
}

} // namespace tarn::app
