#pragma once

#include <string>
#include <string_view>

namespace tarn::slicer {

// Writes the data to the file at the path as a whole or not at all: into a new temporary file in
// the same folder (named after the target), flushed to the disk, then renamed over the target. On
// any failure (the folder is missing or not writable, the disk is full, a write or the close fails)
// the temporary file is removed, the target keeps what it held, and the result is false with the
// reason in error. The new file gets the usual permissions of a new file (0666 less the umask).
bool writeFileReplacing(const std::string& path, std::string_view data, std::string& error);

} // namespace tarn::slicer
