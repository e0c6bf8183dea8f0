#pragma once

#include <string>

#include <QString>

namespace tarn::app {

// Outside text (a name, a path, a message that came from a file, a pack or a printer) placed into a
// text that the view shows as markup: its markup characters become entities, so that it shows as
// written and nothing in it is drawn as markup, followed or fetched.
QString markupEscaped(const QString& text);
std::string markupEscaped(const std::string& text);

// Outside text as a whole markup text of its own (a tooltip that shows a path): escaped, with its
// runs of spaces and its line breaks kept, so that the view shows every character as written.
QString plainTextAsMarkup(const QString& text);

} // namespace tarn::app
