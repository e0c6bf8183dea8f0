#pragma once

#include <array>
#include <string>
#include <string_view>

#include "slicer/gcode/GCodeDialect.h"
#include "slicer/printer/CommandFactory.h"
#include "slicer/printer/PrinterCommands.h"

namespace tarn::slicer {

// The base of the parsers that read text into a flat list of printer commands under one root.
class CodeParser {
public:
    explicit CodeParser(PrinterCommandId rootId = PrinterCommandId::RootNode) : commands(rootId) {}
    virtual ~CodeParser() = default;

    // Reads the whole text; true when every line was read. The commands replace those of the
    // previous parse.
    virtual bool parse(std::string_view text) = 0;
    // Deletes the parsed commands.
    virtual void clear() { commands.clear(); }

protected:
    CommandFactory factory;

public:
    // The root node that receives the parsed commands and owns them.
    PrinterCommands commands;
};

// Reads G-code text into commands in one forward pass over the text in memory. Every line gives
// at most one command: a line that cannot be read (numbered lines, checksums, lower-case or
// unknown command letters, numbers too large for their type, binary bytes, a '%' line) is kept as
// an Invalid command holding its text, so that writing the commands again gives the line back.
// Comments are read by the reader of the file's dialect, which turns the markers of that program
// into layer, area, object and thickness commands. A parser belongs to one thread.
class GCodeParser : public CodeParser {
public:
    // A comment reader: called with the position just after the ';' and an empty slot; puts one
    // command into the slot and returns whether the line was read.
    using CommentReader = bool (GCodeParser::*)(const char*& position, PrinterCommand*& slot);

    // A file parser: root RootNode, dialect Basic.
    GCodeParser();
    // A parser whose root has the id, in this program's own dialect (the script parser uses
    // ScriptNode).
    explicit GCodeParser(PrinterCommandId rootId);

    // The dialect named by the first leading comment line that names a program; Basic when the
    // first printable line is no comment or no comment line names one.
    static GCodeDialect detect_dialect(std::string_view text);

    // detect_dialect, then parse(text, dialect).
    bool parse(std::string_view text) override;
    // Reads the text with the comment reader of the dialect. A UTF-8 byte-order mark at the start
    // is passed over. The text may hold any bytes, zero bytes included.
    bool parse(std::string_view text, GCodeDialect dialect);
    void use_dialect(GCodeDialect dialect);
    GCodeDialect dialect() const { return mDialect; }
    // Deletes the commands and goes back to Basic.
    void clear() override;

    // Reads the arguments of a G, M or T command up to the end of its line.
    bool parse_cmd_args(const char*& position, PrinterCommand& command);

    // The comment readers, one per dialect (see parse_comment_dialects).
    bool parse_comment_basic(const char*& position, PrinterCommand*& slot);
    bool parse_comment_marlow_pro(const char*& position, PrinterCommand*& slot);
    bool parse_comment_marlow_classic(const char*& position, PrinterCommand*& slot);
    bool parse_comment_cura(const char*& position, PrinterCommand*& slot);
    bool parse_comment_simplify3d(const char*& position, PrinterCommand*& slot);
    bool parse_comment_slic3r(const char*& position, PrinterCommand*& slot);
    bool parse_comment_prusaslicer(const char*& position, PrinterCommand*& slot);
    bool parse_comment_ideamaker(const char*& position, PrinterCommand*& slot);

    // The comment readers indexed by dialect value.
    static const std::array<CommentReader, gcodeDialectCount> parse_comment_dialects;

private:
    // The outcome of one line.
    enum class LineRead {
        Read,
        // Not readable: kept as Invalid, and the parse reports a failure.
        Failed,
        // No command at all (a '%' line, binary bytes): kept as Invalid, not counted as a failure.
        Kept,
    };

    // One line from its first non-blank character: its command (null for nothing to keep), or
    // null with the outcome Failed or Kept.
    PrinterCommand* parseLine(const char*& position, LineRead& outcome);
    // A plain comment: its text from the first non-blank character to the line break.
    PrinterCommand* plainComment(const char*& position);
    // A name: from the first non-blank character to a blank, a line break or a double quote.
    void addNameText(const char*& position, PrinterCommand& command);
    // The text from the position up to (not including) the first character for which stop is
    // true, or the end.
    template <typename Stop>
    std::string_view textUntil(const char*& position, Stop stop) const;
    // A text of the line (a comment, a message, a marker's text): up to the first character for
    // which stop is true or the line feed. Vertical tabs, form feeds and carriage returns inside
    // stay part of it; carriage returns just before the line feed belong to the line's end.
    template <typename Stop>
    std::string_view textInLine(const char*& position, Stop stop) const;
    PrinterCommand* markerCommand(PrinterCommandId id, const char* keyword);
    // Whether the comment (the position just after its ';') has the form in which this program's
    // writer puts its markers and escaped comments into the text of any tree it writes: " @" and
    // a marker keyword, or "@ @". Such comments read as in the own dialect whatever the file's.
    bool isWrittenOwnComment(const char* position) const;
    // Arguments of the own dialect's markers and of the other dialects' value lists.
    bool readMarkerArguments(const char*& position, PrinterCommand& command);
    // The letter-value pairs of a layer comment (pairs) or the arguments of a tool comment.
    bool readSimplify3dValues(const char*& position, PrinterCommand& command, bool pairs);
    void readOptionalInteger(const char*& position, PrinterCommand& command, char letter);
    void readOptionalFloat(const char*& position, PrinterCommand& command, char letter);

    GCodeDialect mDialect = GCodeDialect::Basic;
    CommentReader mCommentReader = &GCodeParser::parse_comment_basic;
    // The end of the text being read; every scanner stops there.
    const char* mEnd = nullptr;
    // Set by a reader that met a number too large for its type: the line becomes Invalid.
    bool mOverflow = false;
};

// Defined here: the comment dialects call it with their own stop conditions.
template <typename Stop>
std::string_view GCodeParser::textUntil(const char*& position, Stop stop) const
{
    const char* const start = position;
    while (position < mEnd && !stop(*position))
        ++position;
    return {start, static_cast<std::size_t>(position - start)};
}

template <typename Stop>
std::string_view GCodeParser::textInLine(const char*& position, Stop stop) const
{
    std::string_view text = textUntil(position, [&stop](char c) { return c == '\n' || stop(c); });
    if (position >= mEnd || *position == '\n')
        while (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
    return text;
}

} // namespace tarn::slicer
