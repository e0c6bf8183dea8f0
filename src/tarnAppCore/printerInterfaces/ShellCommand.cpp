/*
 * Prepares file names and paths for use in shell commands and runs such a command through /bin/sh.
 * A name made by shellSafeFileName passes needsNoShellQuoting, the test that insertFilePath
 * demands of a path before it goes into a command; quoteShellWord serves text that has to keep its
 * bytes instead. runShellCommand takes the finished command line and blocks until the shell has
 * ended. No state is kept between calls.
 */
#include "tarnAppCore/printerInterfaces/ShellCommand.h"

#include <algorithm>
#include <stdexcept>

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

namespace {

bool isShellPlain(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
           c == '_' || c == '+' || c == '-';
}

bool isUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

bool needsNoShellQuoting(std::string_view text)
{
    // The test for empty text comes first because front() needs a character and all_of is true for
    // an empty range.
    return !text.empty() && text.front() != '-' && std::all_of(text.begin(), text.end(), isShellPlain);
}

std::string shellSafeFileName(std::string_view name)
{
    const std::size_t slash = name.rfind('/');
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    std::string safe;
    safe.reserve(name.size());
    // Remembers whether the previous byte was outside ASCII, so that one multi-byte character
    // yields one '_': "Größe 1" becomes "Gr__e_1". A continuation byte that follows an ASCII byte
    // still gets its own '_'.
    bool inCharacter = false;
    for (const char c : name) {
        // The bytes after the first of a multi-byte character add nothing.
        if (isShellPlain(c))
            safe += c;
        else if (!(inCharacter && isUtf8Continuation(c)))
            safe += '_';
        inCharacter = static_cast<unsigned char>(c) >= 0x80;
    }
    if (safe.empty() || safe == "." || safe == "..")
        return {};
    if (safe.front() == '-')
        safe.front() = '_';
    return safe;
}

std::string insertFilePath(std::string_view command, std::string_view path)
{
    // Checked before the placeholder is looked for, so an unfit path throws even when the command
    // has no "%{File}".
    if (!needsNoShellQuoting(path))
        throw std::invalid_argument("a path that the shell could read differently is not put into a command");
    constexpr std::string_view placeholder = "%{File}";
    std::string made(command);
    const std::size_t at = made.find(placeholder);
    if (at != std::string::npos)
        made.replace(at, placeholder.size(), path);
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
    // This speaks for the shell only: when sh cannot find the program named in the command, the
    // result is still started, with exit status 127.
    result.started = true;
    // waitForFinished also returns false for a process that has already ended, so the state
    // decides whether this is a real failure. In that case the shell is killed and waited for, so
    // that it does not outlive the call.
    if (!process.waitForFinished(-1) && process.state() != QProcess::NotRunning) {
        result.error = process.errorString().toStdString();
        process.kill();
        process.waitForFinished(-1);
        return result;
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        // exitCode stays -1 here, since a process ended by a signal has no exit status of its own.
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
