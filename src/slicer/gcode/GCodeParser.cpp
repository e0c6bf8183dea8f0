/*
 * Turns G-code text into a flat list of printer commands. A banner search picks the dialect, and
 * with it the reader for comment lines; parse() then walks the text once, parseLine() chooses by a
 * line's first character, and parse_cmd_args() reads the arguments. They share mEnd, which parse()
 * sets at its start and nulls at its end, and mOverflow, which is reset for each line and fails
 * the line even when its reader reported success. A line that fails is stored as its own text.
 */
#include "slicer/gcode/GCodeParser.h"

#include <cmath>
#include <memory>

#include "core/OneLineText.h"
#include "core/log.h"
#include "slicer/gcode/AsciiScan.h"

namespace tarn::slicer {

namespace {

// The banners in the order in which a comment line is searched for them.
struct Banner {
    std::string_view text;
    GCodeDialect dialect;
};

// The first banner found in a line wins, so "Marlow Pro" must stand before "Marlow": the shorter
// text is part of the longer one, and a Marlow Pro file would otherwise be taken for
// MarlowClassic. The search is case-sensitive.
constexpr Banner dialectBanners[] = {
    {"Marlow Pro", GCodeDialect::MarlowPro}, {"Marlow", GCodeDialect::MarlowClassic},
    {"Cura", GCodeDialect::Cura},            {"Edislicer", GCodeDialect::Cura},
    {"Simplify3D", GCodeDialect::Simplify3D}, {"Slic3r", GCodeDialect::Slic3r},
    {"PrusaSlicer", GCodeDialect::PrusaSlicer}, {"ideaMaker", GCodeDialect::IdeaMaker},
};

// Lines with a number out of range that are logged one by one; beyond them only their count.
constexpr std::size_t loggedOutOfRangeLines = 10;

// A blank is not printable here, nor is a byte above '~', whether char is signed or not.
// detect_dialect() therefore passes over a UTF-8 byte-order mark along with blank lines.
bool isPrintable(char c)
{
    return c >= '!' && c <= '~';
}

} // namespace

// use_dialect() indexes this table with the enum's value, so the entries must keep the order of
// GCodeDialect: PrusaSlicer is 6 and its reader is the seventh entry.
const std::array<GCodeParser::CommentReader, gcodeDialectCount> GCodeParser::parse_comment_dialects = {
    &GCodeParser::parse_comment_basic,       &GCodeParser::parse_comment_marlow_pro,
    &GCodeParser::parse_comment_marlow_classic, &GCodeParser::parse_comment_cura,
    &GCodeParser::parse_comment_simplify3d,  &GCodeParser::parse_comment_slic3r,
    &GCodeParser::parse_comment_prusaslicer, &GCodeParser::parse_comment_ideamaker,
};

GCodeParser::GCodeParser() : CodeParser(PrinterCommandId::RootNode) {}

GCodeParser::GCodeParser(PrinterCommandId rootId) : CodeParser(rootId)
{
    use_dialect(GCodeDialect::MarlowPro);
}

GCodeDialect GCodeParser::detect_dialect(std::string_view text)
{
    const char* position = text.data();
    const char* const end = position + text.size();
    while (true) {
        while (position < end && !isPrintable(*position))
            ++position;
        // Printable text other than a comment ends the search, so a banner after the first command
        // does not count.
        if (position >= end || *position != ';')
            return GCodeDialect::Basic;
        ++position;
        const char* lineEnd = position;
        while (lineEnd < end && *lineEnd != '\n')
            ++lineEnd;
        const std::string_view line(position, static_cast<std::size_t>(lineEnd - position));
        for (const Banner& banner : dialectBanners) {
            if (line.find(banner.text) != std::string_view::npos)
                return banner.dialect;
        }
        if (lineEnd >= end)
            return GCodeDialect::Basic;
        // Position stays on the line feed, which the skipping loop above passes over as not
        // printable.
        position = lineEnd;
    }
}

bool GCodeParser::parse(std::string_view text)
{
    return parse(text, detect_dialect(text));
}

void GCodeParser::use_dialect(GCodeDialect dialect)
{
    const auto index = static_cast<std::size_t>(dialect);
    // A value cast from outside the enum, such as 8, falls back to Basic instead of indexing past
    // the table.
    if (index >= parse_comment_dialects.size()) {
        mDialect = GCodeDialect::Basic;
        mCommentReader = &GCodeParser::parse_comment_basic;
        return;
    }
    mDialect = dialect;
    mCommentReader = parse_comment_dialects[index];
}

void GCodeParser::clear()
{
    CodeParser::clear();
    use_dialect(GCodeDialect::Basic);
}

bool GCodeParser::parse(std::string_view text, GCodeDialect dialect)
{
    using namespace tarn::ascii;
    use_dialect(dialect);
    commands.clear();
    const char* position = text.data();
    mEnd = position + text.size();
    // The byte-order mark of a UTF-8 file is no part of its first line.
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        position += 3;
    bool result = true;
    std::size_t lineNumber = 0;
    std::size_t outOfRange = 0;
    while (true) {
        ++lineNumber;
        skipBlanksAndReturns(position, mEnd);
        if (position >= mEnd)
            break;
        const char* const lineStart = position;
        mOverflow = false;
        LineRead outcome = LineRead::Read;
        std::unique_ptr<PrinterCommand> command(parseLine(position, outcome));
        if (mOverflow)
            outcome = LineRead::Failed;
        if (outcome == LineRead::Read) {
            if (command) {
                // The list takes the raw pointer first and the unique_ptr lets go after: if
                // push_back throws, the command is still freed.
                commands.container().push_back(command.get());
                command.release();
            }
        } else {
            // Parameters read before the failure go with the command: "G1 X10 $5" stops at the '$'
            // and is kept whole as text, not as a G1 with only X10.
            command.reset();
            // The line as it was, from its first non-blank character; the line end is no part of it.
            const char* lineEnd = lineStart;
            while (lineEnd < mEnd && *lineEnd != '\n')
                ++lineEnd;
            // The whole line, so that no part of it is lost and the writer's form of it (its line
            // breaks as '?') stays unreadable too; only the carriage return of its end goes.
            while (lineEnd > lineStart && lineEnd[-1] == '\r')
                --lineEnd;
            const std::string_view lineText(lineStart, static_cast<std::size_t>(lineEnd - lineStart));
            if (mOverflow && ++outOfRange <= loggedOutOfRangeLines)
                spdlog::warn("G-code line {}: a number is out of range for its value; the line is kept unread: {}",
                          lineNumber, oneLineText(lineText.substr(0, 80)));
            if (!lineText.empty()) {
                std::unique_ptr<PrinterCommand> invalid(factory.createInvalidCommand(std::string(lineText)));
                commands.container().push_back(invalid.get());
                invalid.release();
            }
            if (outcome == LineRead::Failed)
                result = false;
        }
        if (position >= mEnd || !next_line(position, mEnd))
            break;
    }
    // With 12 such lines, ten are logged one by one and this message gives the total of 12; with
    // ten or fewer it is not logged.
    if (outOfRange > loggedOutOfRangeLines)
        spdlog::warn("G-code: {} lines in all had a number out of range and were kept unread", outOfRange);
    mEnd = nullptr;
    return result;
}

// The caller must have checked that position is before mEnd, since the first character is read at
// once. For an empty line the line feed is left unread for the caller's next_line(). The returned
// command belongs to the caller.
PrinterCommand* GCodeParser::parseLine(const char*& position, LineRead& outcome)
{
    using namespace tarn::ascii;
    const char c = *position;
    if (c == '\n')
        return factory.createCommand(PrinterCommandId::EmptyLine);
    if (c == ';') {
        ++position;
        // The writer puts its own markers (and comments it had to escape) into the text of every
        // tree it writes, whatever program wrote the file the tree was read from: they read back as
        // such in every dialect.
        const CommentReader reader =
            isWrittenOwnComment(position) ? &GCodeParser::parse_comment_marlow_pro : mCommentReader;
        PrinterCommand* slot = nullptr;
        const bool read = (this->*reader)(position, slot);
        if (!read || slot == nullptr)
            outcome = LineRead::Failed;
        // Whatever the reader put into the slot is returned even after a failure, so that the
        // caller frees it.
        return slot;
    }
    // T is taken before the other letters because its number is no part of the command id: "T1"
    // becomes SelectTool with a letterless parameter 1, and arguments may follow.
    if (c == 'T') {
        ++position;
        int tool = 0;
        const NumberRead read = read_integral(position, mEnd, tool);
        if (read != NumberRead::Read) {
            mOverflow = read == NumberRead::Overflow;
            outcome = LineRead::Failed;
            return nullptr;
        }
        std::unique_ptr<PrinterCommand> command(factory.createCommand(PrinterCommandId::SelectTool));
        command->addParameter(CommandParameter('\0', static_cast<std::int32_t>(tool)));
        if (!parse_cmd_args(position, *command))
            outcome = LineRead::Failed;
        return command.release();
    }
    if (isLetter(c)) {
        ++position;
        int number = 0;
        PrinterCommandCategory category = PrinterCommandCategory::Unknown;
        if (c == 'G')
            category = PrinterCommandCategory::G;
        else if (c == 'M')
            category = PrinterCommandCategory::M;
        const NumberRead read = read_integral(position, mEnd, number);
        // "M70000" fits an int but not the 16 bits, so it counts as out of range; "G-1" and "N10"
        // fail without being counted.
        if (read != NumberRead::Read || category == PrinterCommandCategory::Unknown || number < 0 || number > 0xFFFF) {
            // A command number beyond the 16 bits of a command id is out of range like one beyond 32.
            mOverflow = category != PrinterCommandCategory::Unknown
                        && (read == NumberRead::Overflow || (read == NumberRead::Read && number > 0xFFFF));
            outcome = LineRead::Failed;
            return nullptr;
        }
        std::unique_ptr<PrinterCommand> command(factory.createCommand(commandId(category, number)));
        if (!parse_cmd_args(position, *command))
            outcome = LineRead::Failed;
        return command.release();
    }
    outcome = LineRead::Kept;
    return nullptr;
}

// Adds the parameters in the order they have on the line. False means a character that starts no
// argument, or a number out of range; what was added until then stays on the command, which
// parse() throws away.
bool GCodeParser::parse_cmd_args(const char*& position, PrinterCommand& command)
{
    using namespace tarn::ascii;
    const PrinterCommandId id = command.getId();
    // These commands carry free text, which the letter-and-value loop below would take apart.
    // Unquoted, "Done ; note" gives the letterless text "Done ", its trailing blank included, and
    // the ';' parameter "note".
    if (id == PrinterCommandId::DisplayMessage || id == PrinterCommandId::EchoMessage
        || id == PrinterCommandId::PauseKestrel) {
        skipBlanks(position, mEnd);
        std::string_view message;
        if (match_char(position, mEnd, '"')) {
            // The writer's form of a message: between double quotes, which may hold a ';'.
            message = textInLine(position, [](char c) { return c == '"'; });
            match_char(position, mEnd, '"');
            skipBlanks(position, mEnd);
        } else {
            message = textInLine(position, [](char c) { return c == ';'; });
        }
        if (!message.empty())
            command.addParameter(CommandParameter('\0', std::string(message)));
        skipBlanksAndReturns(position, mEnd);
        if (match_char(position, mEnd, ';')) {
            skipBlanks(position, mEnd);
            const std::string_view comment = textInLine(position, [](char) { return false; });
            if (!comment.empty())
                command.addParameter(CommandParameter(';', std::string(comment)));
        }
        return true;
    }
    while (true) {
        skipBlanksAndReturns(position, mEnd);
        if (position >= mEnd || *position == '\n')
            return true;
        const char c = *position;
        if (c == ';') {
            ++position;
            skipBlanks(position, mEnd);
            const std::string_view comment = textInLine(position, [](char) { return false; });
            if (!comment.empty())
                command.addParameter(CommandParameter(';', std::string(comment)));
            continue;
        }
        if (c == '"') {
            ++position;
            skipBlanks(position, mEnd);
            const std::string_view quoted = textInLine(position, [](char ch) { return ch == '"'; });
            if (!quoted.empty())
                command.addParameter(CommandParameter('\0', std::string(quoted)));
            match_char(position, mEnd, '"');
            continue;
        }
        // The '.' is let through as a letter for sub-codes: in "G92.1" the command number ends at
        // 92, and the rest becomes parameter '.' with the integer 1.
        if (!isLetter(c) && c != '.')
            return false;
        ++position;
        // Argument letters are folded to upper case, unlike command letters: "G1 x10" is read and
        // gives X.
        const char letter = toUpper(c);
        const char* const afterLetter = position;
        // An integer is read as an integer (exactly, within 32 bits); a number with a point as a
        // real, from the integer part already read. Other forms (no integer part, or one beyond 32
        // bits) are read again as a real.
        int integer = 0;
        const NumberRead integerRead = read_integral(position, mEnd, integer);
        const bool point = position < mEnd && *position == '.';
        if (integerRead == NumberRead::Read) {
            if (!point) {
                command.addParameter(CommandParameter(letter, static_cast<std::int32_t>(integer)));
                continue;
            }
            ++position;
            // The sign is looked up in the text because an integer part of zero loses it: "X-0.5"
            // reads as 0 and 0.5, and only the '-' makes it -0.5. "X-1.25" adds -0.25 to -1.
            const char* sign = afterLetter;
            skipBlanks(sign, mEnd);
            const double fraction = read_fraction(position, mEnd);
            const double value = static_cast<double>(integer) + (*sign == '-' ? -fraction : fraction);
            command.addParameter(CommandParameter(letter, static_cast<float>(value)));
            continue;
        }
        // Without a point, "S99999999999" is refused rather than rounded to a real; with one, it
        // is read again below.
        if (integerRead == NumberRead::Overflow && !point) {
            mOverflow = true;
            return false;
        }
        position = afterLetter;
        float value = 0.0f;
        switch (read_floating_point(position, mEnd, value)) {
        case NumberRead::Read:
            command.addParameter(CommandParameter(letter, value));
            break;
        case NumberRead::Overflow:
            mOverflow = true;
            return false;
        // A bare letter counts as zero: "G28 X" gives X with the integer 0, and is written back
        // with that 0.
        case NumberRead::None:
            command.addParameter(CommandParameter(letter, std::int32_t(0)));
            break;
        }
    }
}

} // namespace tarn::slicer
