#pragma once

#include <string>

namespace tarn::app {

// The program's own folder for the G-code files it hands to other programs (the command-line and
// companion program interfaces): made on first use below the system's temporary folder with a
// random name and mode 0700, so that no other user can read, replace or pre-create the files, and
// removed with everything in it when the program ends. Made anew when it has disappeared (a
// cleaner of the temporary folder during a long run). Its path needs no shell quoting
// (needsNoShellQuoting): a system temporary folder whose path would need it is passed over for /tmp.
// Empty when no folder could be made (logged). Any thread may call it.
std::string gcodeTemporaryFolder();

} // namespace tarn::app
