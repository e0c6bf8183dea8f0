#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reflection/NumberText.h"
#include "slicer/gcode/SafeFileWrite.h"
#include "slicer/printer/PrinterCommands.h"

namespace tarn::slicer {

// The base of every writer that turns a command tree into text.
class CodeBuilder {
public:
    virtual ~CodeBuilder() = default;
    // Builds the text of the tree; the reference stays valid until the next build.
    virtual const std::string& build(const PrinterCommands& root) = 0;
    // Writes the built text to the file; false when it could not be written completely.
    virtual bool saveResultAs(const std::string& path) = 0;
};

// A line-oriented writer: one line per leaf command, made of configurable pieces of text, with
// parameter values formatted by a table indexed by the parameter letter. A writer belongs to one
// thread; each export or text view makes its own.
class TextBuilder : public CodeBuilder {
public:
    // How a value is written: the precision of a real, and the quoting of a text (0x83 single
    // quotes, 0x82 double quotes, anything else none).
    struct ParameterFormat {
        PrecisionMask precision;
        std::uint8_t quoting;
    };

    static constexpr ParameterFormat defaultFormat{static_cast<PrecisionMask>(0x83), 0x80};
    static constexpr std::uint8_t singleQuotes = 0x83;
    static constexpr std::uint8_t doubleQuotes = 0x82;

    TextBuilder();
    ~TextBuilder() override = default;

    // Clears the previous text and line count (not the current format) and writes the tree.
    const std::string& build(const PrinterCommands& root) override;
    // Writes the text to a temporary file beside the path and renames it into place once it is
    // complete, so a failed save never leaves a truncated file or replaces a good one. False, with
    // the reason in saveError(), when the file could not be written completely, and when the last
    // build met a value it could not write (buildError()).
    bool saveResultAs(const std::string& path) override;
    // build() and saveResultAs() in one: the text goes to the file in pieces of about a mebibyte
    // as it is built, so that the whole text is never held (a slice's G-code runs to tens of
    // megabytes), and the file is renamed into place only once all of it was written. The outcome
    // is the same: the same bytes, nothing written on a build error, the errors in buildError()
    // and saveError(). result() is empty afterwards. A writer whose pieceWriter() gives one, and
    // that writes no line numbers, builds the text of the root's children on worker threads, a
    // few at a time, and writes them in order.
    bool buildInto(const PrinterCommands& root, const std::string& path);
    // The text of one leaf's line as build() writes it, without the line's prefix, number and end:
    // a line depends on its command and the settings only. The built text is cleared.
    std::string lineOf(const PrinterCommand& leaf);
    // Writes the rest of the line for a command it handles itself; false leaves the parameters to
    // the generic walk.
    virtual bool processCommand(const PrinterCommand& command);
    // How the command's name is spelled.
    virtual std::string expressCommandName(const PrinterCommand& command) const;

    // Writes the lines of every leaf below the node; nodes write no line of their own.
    void buildProcessor(const PrinterCommands& node);
    void appendParameter(const CommandParameter& parameter);
    void appendValue(int value);
    void appendValue(std::int64_t value);
    void appendValue(float value);
    // A text by the quoting of the current format. Every text stays on its line: control
    // characters (line breaks among them) are written as blanks, and a quote of the quoting inside
    // a quoted text as the other kind of quote. Blanks and control characters before the first
    // word are left out, as a reader passes over them.
    void appendValue(const std::string& value);
    // A text view without quotes, as above.
    void appendValue(std::string_view value);
    // A line kept as it was read (bytes the reader could not take): written as it is, except that
    // a line break character inside it (a vertical tab, say) is written as '?', so that the line
    // neither breaks nor becomes readable.
    void appendLineAsRead(std::string_view text);

    void setParameterFormat(ParameterFormat format);
    void setParameterFormats(const std::vector<std::pair<unsigned char, ParameterFormat>>& formats);
    void setParameterPrecision(PrecisionMask precision);
    void setParameterPrecisions(const std::vector<std::pair<unsigned char, PrecisionMask>>& precisions);
    ParameterFormat& format(unsigned char letter) { return mFormats[letter]; }

    const std::string& result() const { return mResult; }
    std::uint64_t lineCount() const { return mLineCount; }
    ParameterFormat currentFormat() const { return mCurrentFormat; }

    // Empty when the last build wrote every value; otherwise the first value that could not be
    // written (not a finite number, or too wide), naming its layer. Such a text is not saved.
    const std::string& buildError() const { return mBuildError; }
    const std::string& saveError() const { return mSaveError; }

    bool lineNumbers = false;
    bool comments = true;
    std::string_view commandPrefix = "";
    std::string_view commandSuffix = "";
    std::string_view parameterPrefix = "";
    std::string_view parameterSuffix = "";
    std::string_view linePrefix = " ";
    std::string_view lineEnd = "\r\n";
    std::string_view lineNumberPrefix = "";
    std::string_view lineNumberSuffix = "";
    std::string_view textPrefix = "";
    std::string_view textSuffix = "";

protected:
    TextBuilder(const TextBuilder&) = default;
    TextBuilder& operator=(const TextBuilder&) = default;

    // A writer configured as this one, which builds a share of a tree's text on another thread;
    // null (the default) keeps the whole build on the calling thread. Its text may depend on
    // nothing the lines before it wrote but the line count and the layer number.
    virtual std::unique_ptr<TextBuilder> pieceWriter() const { return nullptr; }

    // The parameters of a command in their stored order: a leading '.' number as a sub-code, every
    // other through appendParameter, the ';' parameters last and only while comments are written.
    void appendParameters(const PrinterCommand& command);
    void appendLetteredParameters(const PrinterCommand& command);
    void appendCommentParameters(const PrinterCommand& command);

    // The text on one line, all of it: control characters as blanks, the quote (none for '\0')
    // as the other kind of quote.
    void appendOneLine(std::string_view text, char quote);

private:
    // The command's name and parameters, the text of its line between the number and the end.
    void appendCommandText(const PrinterCommand& leaf);
    // Writes the lines of the leaves below the children first to last - 1 of the node.
    void buildChildren(const PrinterCommands& node, std::size_t first, std::size_t last);
    // The text of the root's children built by piece writers on worker threads and handed to the
    // file in order; false (having written nothing) when the build is better left to this thread.
    bool buildPiecesInto(const PrinterCommands& root);
    void noteUnwritable(float value);
    // Writes the built text to the file being streamed to once it holds a piece's worth.
    void passPieceOn()
    {
        if (mSink != nullptr && mResult.size() >= streamedPieceBytes)
            passTextToSink();
    }
    void passTextToSink();

    static constexpr std::size_t streamedPieceBytes = std::size_t{1} << 20;
    // The file of buildInto while it runs.
    FileReplacement* mSink = nullptr;

    std::string mResult;
    std::uint64_t mLineCount = 0;
    ParameterFormat mCurrentFormat = defaultFormat;
    ParameterFormat mFormats[256];
    // Where the walk is, for the message of a value that cannot be written.
    std::int64_t mLayer = -1;
    const PrinterCommand* mCommand = nullptr;
    char mLetter = '\0';
    std::string mBuildError;
    std::string mSaveError;
};

} // namespace tarn::slicer

namespace tarn {

// A printf-style format filled with the arguments. A format that fails (a negative length) logs
// the failed check and gives the empty text.
std::string string_sprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace tarn
