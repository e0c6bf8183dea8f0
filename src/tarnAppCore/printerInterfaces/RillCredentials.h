#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarn::app::rill {

// The authorisation header value the networked printers check: "Basic " and the Base64 text (with
// padding) of the user name, ':' and the outer digest, where the outer digest is the SHA-256 of
// "-" user "-" inner "-" and the inner digest the SHA-256 of the prefix followed by the pass
// phrase, both as 64 lowercase hexadecimal characters. The pass phrase itself is never sent. The
// value is a credential: never log, show or store it.
std::string authorizationValue(std::string_view user, std::string_view passPhrase, std::string_view prefix);

// The printer's address as a URL text: the destination read as user input (a bare host or address
// gets a scheme), then a scheme that is missing or "http" becomes "http" for an IPv4 or IPv6
// address and "https" for a host name; any other scheme stays.
std::string printerUrl(const std::string& destination);

// The URL with the segment appended to its path with exactly one '/' between them (a destination
// with a path keeps it in front).
std::string appendPath(const std::string& url, std::string_view segment);

// Whole kibibytes, rounded half away from zero.
float kibibytes(std::int64_t bytes);

} // namespace tarn::app::rill
