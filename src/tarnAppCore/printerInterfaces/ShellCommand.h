#pragma once

#include <string>
#include <string_view>

namespace tarn::app {

// The text as one shell word that the shell takes literally: in single quotes, each single quote
// of the text written as '\'' (close, escaped quote, reopen). Blanks, ';', '$', '`', '\', line
// breaks and every other byte keep their literal meaning inside single quotes.
std::string quoteShellWord(std::string_view text);

// Whether the text is read by the shell as the same literal text wherever a command can place it:
// bare, inside double or single quotes, inside backquotes or "$(...)". True for a text that does
// not start with '-' and holds only ASCII letters, digits and "/._+-" (no blank, quote, '$', '`',
// '\', '~', glob character or line break); false for an empty text.
bool needsNoShellQuoting(std::string_view text);

// The name under which a file called name is written for a command: its last part after a '/',
// with every character that needsNoShellQuoting refuses (a multi-byte UTF-8 character counting as
// one) replaced by '_', and a leading '-' as well, so that it is never read as an option. Empty when
// nothing usable is left ("", "." and ".." and names that end in '/').
std::string shellSafeFileName(std::string_view name);

// The command with its first "%{File}" replaced by the path as it is; a command without "%{File}"
// comes back unchanged. The path must need no quoting (needsNoShellQuoting), so that it keeps its
// meaning in whatever quotes the command puts the placeholder: std::invalid_argument otherwise.
std::string insertFilePath(std::string_view command, std::string_view path);

// Whether the text holds nothing but blanks and line breaks.
bool isBlank(std::string_view text);

// How a command ended.
struct ShellCommandResult {
    // The shell was started.
    bool started = false;
    // It ended normally (not by a signal) with exit status 0.
    bool succeeded = false;
    int exitCode = -1;
    // Why it could not be started, or how it ended otherwise.
    std::string error;
};

// Runs the command with "/bin/sh -c" and waits for its end without a limit. The command's
// standard output and error go to the program's own; its standard input is empty. Blocks the
// calling thread (never the GUI thread's job).
ShellCommandResult runShellCommand(const std::string& command);

} // namespace tarn::app
