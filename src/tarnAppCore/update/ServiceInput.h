#pragma once

#include <string>

#include <QString>

class QUrl;

// Checks of what the update and dump services send and of the addresses they are reached at. Their
// answers are outside input: names become file names, versions are compared, addresses are dialled.
namespace tarn::app::service {

// Whether the text is a plain file name: not empty, at most 255 bytes of UTF-8, no "/", "\" or
// "..", no leading ".", no control or format characters.
bool isPlainFileName(const QString& name);

// Whether the text is a dotted version of two to four decimal parts and nothing else, each part at
// most five digits, the first at most 255 and the others at most 65535.
bool isStrictVersion(const QString& text);

// The text for a log line: control and format characters shown as "?", cut after 300 characters.
std::string loggable(const QString& text);

// The https address with the path appended to its own (without a trailing slash), or an invalid
// URL when the address is not an absolute https address with a host, or carries a query or a
// fragment. The path is decoded text: characters such as "%", "?" and "#" are encoded.
QUrl httpsUrl(const QString& address, const QString& path);

} // namespace tarn::app::service
