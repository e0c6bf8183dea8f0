/*
 * Turns the comment of a G-code line into one command: a marker (layer, area, object, thickness)
 * where the dialect's wording is known, otherwise a plain comment holding the text. Dialects with
 * markers match a case-sensitive prefix, let markerCommand create the command and add the values
 * that follow with the small readers; without a match they fall back to plainComment. The command
 * goes out through slot, and a false return means that a marker was recognised but its values
 * could not be taken as they stand. A number too large for its type is not stored but noted in
 * mOverflow, which is set here and not cleared.
 */
#include <memory>

#include "slicer/gcode/AsciiScan.h"
#include "slicer/gcode/GCodeParser.h"

// The comment readers of the dialects. Each is called with the position just after a line's ';'
// and never moves past the end of that line.
namespace tarn::slicer {

namespace {

// A name is a single word: for " feature outer perimeter" it is "outer", and the rest of the line
// is not part of it.
bool endsName(char c)
{
    using namespace tarn::ascii;
    return isBlank(c) || isLineBreak(c) || c == '"';
}

// The keywords of the own dialect's markers: a node word followed by "Begin" or "End", or a word
// of its own.
struct Keyword {
    // beginName and endName are the full keywords that markerCommand stores under '@', so they
    // have to spell word plus "Begin" or "End".
    const char* word;
    PrinterCommandId begin;
    PrinterCommandId end;
    const char* beginName;
    const char* endName;
};

// No word here is the beginning of another, nor of "Invalid" or "Thickness". readMarkerKeyword
// relies on this: once a word matches, it tries no other entry. A new word that breaks the rule
// would need a different search.
constexpr Keyword nodeWords[] = {
    {"Area", PrinterCommandId::AreaBegin, PrinterCommandId::AreaEnd, "AreaBegin", "AreaEnd"},
    {"Layer", PrinterCommandId::LayerBegin, PrinterCommandId::LayerEnd, "LayerBegin", "LayerEnd"},
    {"Object", PrinterCommandId::ObjectBegin, PrinterCommandId::ObjectEnd, "ObjectBegin", "ObjectEnd"},
    {"Island", PrinterCommandId::IslandBegin, PrinterCommandId::IslandEnd, "IslandBegin", "IslandEnd"},
};

// The marker the own dialect reads at the position (just after the '@'): its id and name, with
// the position moved past the keyword; false, position unchanged, when no keyword is there.
bool readMarkerKeyword(const char*& position, const char* end, PrinterCommandId& id, const char*& name)
{
    using namespace tarn::ascii;
    // Matching works on a copy, because a node word may match and its "Begin" or "End" then fail:
    // at "LayerHeight" the copy stands after "Layer" while the caller's position has not moved.
    const char* probe = position;
    for (const Keyword& keyword : nodeWords) {
        if (!match_chars(probe, end, keyword.word))
            continue;
        if (match_chars(probe, end, "Begin")) {
            id = keyword.begin;
            name = keyword.beginName;
        } else if (match_chars(probe, end, "End")) {
            id = keyword.end;
            name = keyword.endName;
        } else {
            return false;
        }
        position = probe;
        return true;
    }
    if (match_chars(probe, end, "Invalid")) {
        id = PrinterCommandId::Invalid;
        name = "Invalid";
    } else if (match_chars(probe, end, "Thickness")) {
        id = PrinterCommandId::SetThickness;
        name = "Thickness";
    } else {
        return false;
    }
    position = probe;
    return true;
}

} // namespace

// Tells whether a comment has the form the own dialect's writer gives it. The position is taken by
// value, so the caller's read position stays. "@ @note" directly after the ';' counts, and so does
// " @LayerEnd" with its one blank; " @note" does not, since no keyword follows, nor does
// "@LayerEnd" without the blank.
bool GCodeParser::isWrittenOwnComment(const char* position) const
{
    using namespace tarn::ascii;
    if (match_chars(position, mEnd, "@ @"))
        return true;
    PrinterCommandId id = PrinterCommandId::Comment;
    const char* name = nullptr;
    return match_chars(position, mEnd, " @") && readMarkerKeyword(position, mEnd, id, name);
}

// Gives a command even for an empty comment, which then has no parameter at all; code using the
// text must allow for that. Leading blanks are not kept.
PrinterCommand* GCodeParser::plainComment(const char*& position)
{
    using namespace tarn::ascii;
    PrinterCommand* command = factory.createCommand(PrinterCommandId::Comment);
    skipBlanks(position, mEnd);
    const std::string_view text = textInLine(position, [](char) { return false; });
    if (!text.empty())
        command->addParameter(CommandParameter('\0', std::string(text)));
    return command;
}

// A missing name adds no parameter, so "TYPE:" alone still gives an area marker, but one without a
// name.
void GCodeParser::addNameText(const char*& position, PrinterCommand& command)
{
    using namespace tarn::ascii;
    skipBlanks(position, mEnd);
    const std::string_view name = textUntil(position, endsName);
    if (!name.empty())
        command.addParameter(CommandParameter('\0', std::string(name)));
}

// The keyword is stored under '@' as the first parameter. Other dialects' comments pass the own
// dialect's names here, so Cura's "LAYER:5" and the own "@LayerBegin N5" give the same command:
// '@' "LayerBegin", then N 5.
PrinterCommand* GCodeParser::markerCommand(PrinterCommandId id, const char* keyword)
{
    PrinterCommand* command = factory.createCommand(id);
    command->addParameter(CommandParameter('@', keyword));
    return command;
}

// Adds the number if there is one: "LAYER:-2" gives N -2, "LAYER:" gives no N. On overflow the
// marker also stays without the number, and mOverflow is the one sign of it, since the callers
// still return true.
void GCodeParser::readOptionalInteger(const char*& position, PrinterCommand& command, char letter)
{
    using namespace tarn::ascii;
    int value = 0;
    switch (read_integral(position, mEnd, value)) {
    case NumberRead::Read:
        command.addParameter(CommandParameter(letter, static_cast<std::int32_t>(value)));
        break;
    case NumberRead::Overflow:
        mOverflow = true;
        break;
    case NumberRead::None:
        break;
    }
}

// The same rules as readOptionalInteger, for a float: "HEIGHT:0.2" read with 'H' gives H 0.2.
void GCodeParser::readOptionalFloat(const char*& position, PrinterCommand& command, char letter)
{
    using namespace tarn::ascii;
    float value = 0.0f;
    switch (read_floating_point(position, mEnd, value)) {
    case NumberRead::Read:
        command.addParameter(CommandParameter(letter, value));
        break;
    case NumberRead::Overflow:
        mOverflow = true;
        break;
    case NumberRead::None:
        break;
    }
}

bool GCodeParser::parse_comment_basic(const char*& position, PrinterCommand*& slot)
{
    slot = plainComment(position);
    return true;
}

bool GCodeParser::parse_comment_slic3r(const char*& position, PrinterCommand*& slot)
{
    slot = plainComment(position);
    return true;
}

// Comments are not interpreted in this dialect: ";TYPE:Perimeter" stays a plain comment with the
// text "TYPE:Perimeter".
bool GCodeParser::parse_comment_prusaslicer(const char*& position, PrinterCommand*& slot)
{
    slot = plainComment(position);
    return true;
}

// The blank before "Layer" belongs to the prefix, so "; Layer #3" is a marker and ";Layer #3" a
// plain comment. Raft layers give the same command as other layers, and nothing in it tells them
// apart.
bool GCodeParser::parse_comment_marlow_classic(const char*& position, PrinterCommand*& slot)
{
    using namespace tarn::ascii;
    if (match_chars(position, mEnd, " Layer #") || match_chars(position, mEnd, " Raft Layer #")) {
        slot = markerCommand(PrinterCommandId::LayerBegin, "LayerBegin");
        readOptionalInteger(position, *slot, 'N');
    } else if (match_chars(position, mEnd, "segType:")) {
        slot = markerCommand(PrinterCommandId::AreaBegin, "AreaBegin");
        addNameText(position, *slot);
    } else {
        slot = plainComment(position);
    }
    return true;
}

bool GCodeParser::parse_comment_cura(const char*& position, PrinterCommand*& slot)
{
    using namespace tarn::ascii;
    if (match_chars(position, mEnd, "LAYER:")) {
        slot = markerCommand(PrinterCommandId::LayerBegin, "LayerBegin");
        readOptionalInteger(position, *slot, 'N');
    } else if (match_chars(position, mEnd, "TYPE:")) {
        slot = markerCommand(PrinterCommandId::AreaBegin, "AreaBegin");
        addNameText(position, *slot);
    } else {
        slot = plainComment(position);
    }
    return true;
}

// Z, height and width come on lines of their own, and each line makes its own SetThickness command
// with just one of the letters Z, H and W. Whoever evaluates them must not expect all three
// together.
bool GCodeParser::parse_comment_ideamaker(const char*& position, PrinterCommand*& slot)
{
    using namespace tarn::ascii;
    if (match_chars(position, mEnd, "LAYER:")) {
        slot = markerCommand(PrinterCommandId::LayerBegin, "LayerBegin");
        readOptionalInteger(position, *slot, 'N');
    } else if (match_chars(position, mEnd, "Z:")) {
        slot = markerCommand(PrinterCommandId::SetThickness, "Thickness");
        readOptionalFloat(position, *slot, 'Z');
    } else if (match_chars(position, mEnd, "HEIGHT:")) {
        slot = markerCommand(PrinterCommandId::SetThickness, "Thickness");
        readOptionalFloat(position, *slot, 'H');
    } else if (match_chars(position, mEnd, "WIDTH:")) {
        slot = markerCommand(PrinterCommandId::SetThickness, "Thickness");
        readOptionalFloat(position, *slot, 'W');
    } else if (match_chars(position, mEnd, "TYPE:")) {
        slot = markerCommand(PrinterCommandId::AreaBegin, "AreaBegin");
        addNameText(position, *slot);
    } else {
        slot = plainComment(position);
    }
    return true;
}

// The values of a Simplify3D layer or tool comment are letters each followed by a number (a layer's
// after " =" and before a ','). A word that is none (a letter without a number, two letters, the N
// that the layer number holds) makes the comment no marker of this kind: it is kept unread as its
// text, which reads back as it is, rather than as values it does not hold.
bool GCodeParser::readSimplify3dValues(const char*& position, PrinterCommand& command, bool pairs)
{
    using namespace tarn::ascii;
    // Ends with true at the first character that is no letter, so a list may also be empty. With
    // pairs, ", Z = 2.4" after the layer number arrives here without its comma and gives Z 2.4;
    // without pairs, "H0.2 W0.48" gives H 0.2 and W 0.48.
    while (true) {
        skipBlanksAndReturns(position, mEnd);
        if (position >= mEnd || !isLetter(*position))
            return true;
        const char letter = toUpper(*position++);
        if (letter == 'N')
            return false;
        // The sign is optional, but only one blank may stand before it: "Z = 2.4" and "Z 2.4" are
        // read, while "Z=2.4" leaves the '=' in front of the number and is refused.
        if (pairs)
            match_chars(position, mEnd, " =");
        float value = 0.0f;
        switch (read_floating_point(position, mEnd, value)) {
        case NumberRead::Read:
            command.addParameter(CommandParameter(letter, value));
            break;
        case NumberRead::Overflow:
            mOverflow = true;
            return false;
        case NumberRead::None:
            return false;
        }
        if (pairs)
            match_char(position, mEnd, ',');
    }
}

bool GCodeParser::parse_comment_simplify3d(const char*& position, PrinterCommand*& slot)
{
    using namespace tarn::ascii;
    if (match_chars(position, mEnd, " layer ")) {
        const char* const numberStart = position;
        int number = 0;
        switch (read_integral(position, mEnd, number)) {
        case NumberRead::Read:
            slot = markerCommand(PrinterCommandId::LayerBegin, "LayerBegin");
            slot->addParameter(CommandParameter('N', static_cast<std::int32_t>(number)));
            match_char(position, mEnd, ',');
            return readSimplify3dValues(position, *slot, true);
        // The slot is filled although the read fails, so the caller gets false together with a
        // layer marker that has no number.
        case NumberRead::Overflow:
            mOverflow = true;
            slot = markerCommand(PrinterCommandId::LayerBegin, "LayerBegin");
            return false;
        case NumberRead::None:
            position = numberStart;
            slot = plainComment(position);
            return true;
        }
    }
    if (match_chars(position, mEnd, " feature ")) {
        slot = markerCommand(PrinterCommandId::AreaBegin, "AreaBegin");
        addNameText(position, *slot);
        return true;
    }
    if (match_chars(position, mEnd, " tool ")) {
        slot = markerCommand(PrinterCommandId::SetThickness, "Thickness");
        return readSimplify3dValues(position, *slot, false);
    }
    if (match_chars(position, mEnd, " process ")) {
        slot = markerCommand(PrinterCommandId::ObjectBegin, "ObjectBegin");
        addNameText(position, *slot);
        return true;
    }
    slot = plainComment(position);
    return true;
}

// Reads arguments in any order and number until a character that starts none of them, such as the
// line feed or a ';'. For N3 Z0.6 "skin" it adds the integer N 3, the float Z 0.6 and the text
// under '\0'. The result is false if a letter had no number, yet the arguments after it are still
// read.
bool GCodeParser::readMarkerArguments(const char*& position, PrinterCommand& command)
{
    using namespace tarn::ascii;
    bool allRead = true;
    while (true) {
        skipBlanksAndReturns(position, mEnd);
        if (position >= mEnd)
            return allRead;
        const char c = *position;
        if (c == '@') {
            ++position;
            skipBlanks(position, mEnd);
            // The text runs to a ';' or the end of the line and may hold blanks and quotes. The
            // ';' itself is not consumed and ends the loop on the next turn.
            const std::string_view text = textInLine(position, [](char ch) { return ch == ';'; });
            if (!text.empty())
                command.addParameter(CommandParameter('@', std::string(text)));
        } else if (c == '"') {
            ++position;
            skipBlanks(position, mEnd);
            const std::string_view text = textInLine(position, [](char ch) { return ch == '"'; });
            if (!text.empty())
                command.addParameter(CommandParameter('\0', std::string(text)));
            // The closing quote is optional: a text cut off by the end of the line is still taken.
            match_char(position, mEnd, '"');
        } else if (isLetter(c)) {
            ++position;
            const char letter = toUpper(c);
            NumberRead outcome = NumberRead::None;
            if (letter == 'N') {
                int value = 0;
                outcome = read_integral(position, mEnd, value);
                if (outcome == NumberRead::Read)
                    command.addParameter(CommandParameter('N', static_cast<std::int32_t>(value)));
            } else {
                float value = 0.0f;
                outcome = read_floating_point(position, mEnd, value);
                if (outcome == NumberRead::Read)
                    command.addParameter(CommandParameter(letter, value));
            }
            // An overflow stops at once, whereas a missing number lets the loop go on. The command
            // keeps the arguments added before it.
            if (outcome == NumberRead::Overflow) {
                mOverflow = true;
                return false;
            }
            if (outcome == NumberRead::None) {
                // The letter is kept with an integer 0 in place of its number: "X Y5" gives X 0
                // and Y 5, and the result is false.
                command.addParameter(CommandParameter(letter, std::int32_t(0)));
                allRead = false;
            }
        } else {
            return allRead;
        }
    }
}

// The slot must be null on entry, because a slot still null after the keyword search is the test
// for "no keyword".
bool GCodeParser::parse_comment_marlow_pro(const char*& position, PrinterCommand*& slot)
{
    using namespace tarn::ascii;
    skipBlanks(position, mEnd);
    const char* const atSign = position;
    if (!match_char(position, mEnd, '@')) {
        slot = plainComment(position);
        return true;
    }
    const char* const keywordStart = position;
    PrinterCommandId id = PrinterCommandId::Comment;
    const char* name = nullptr;
    if (readMarkerKeyword(position, mEnd, id, name))
        slot = markerCommand(id, name);
    if (slot == nullptr) {
        // No keyword: the line is kept as a plain comment. A second '@' after blanks begins the
        // text of a comment that the writer set after "@ " (its text begins with '@'); otherwise
        // the '@' stays with the text when a word follows.
        position = keywordStart;
        skipBlanks(position, mEnd);
        const bool escaped = position < mEnd && *position == '@';
        const bool word = position < mEnd && (isLetter(*position) || *position == '"');
        // Three outcomes: "@ @x" gives the text "@x", "@note" keeps its sign and gives "@note",
        // and "@1" gives "1".
        if (!escaped)
            position = word ? atSign : keywordStart;
        slot = plainComment(position);
        return true;
    }
    // An "@Invalid" marker takes this way too: its quoted text becomes the '\0' parameter, which
    // is where GCodeBuilder looks for the text of an Invalid command.
    return readMarkerArguments(position, *slot);
}

} // namespace tarn::slicer
