#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "../../reflection/LogCapture.h"
#include "reflection/EnumNames.h"
#include "slicer/gcode/GCodeBuilder.h"
#include "slicer/gcode/GCodeParser.h"
#include "slicer/printer/PrinterCommands.h"

namespace tarn::slicer::test {

using tarn::test::LogCapture;
using Id = PrinterCommandId;
using P = CommandParameter;

// A leaf command with the parameters, owned by the caller.
inline PrinterCommand* command(Id id, std::initializer_list<CommandParameter> parameters = {})
{
    auto* made = new PrinterCommand(id);
    for (const CommandParameter& parameter : parameters)
        made->addParameter(parameter);
    return made;
}

inline PrinterCommand* gcode(int number, std::initializer_list<CommandParameter> parameters = {})
{
    return command(commandId(PrinterCommandCategory::G, number), parameters);
}

inline PrinterCommand* mcode(int number, std::initializer_list<CommandParameter> parameters = {})
{
    return command(commandId(PrinterCommandCategory::M, number), parameters);
}

// A node holding the commands.
inline std::unique_ptr<PrinterCommands> node(std::initializer_list<PrinterCommand*> children,
                                             Id id = Id::RootNode)
{
    auto made = std::make_unique<PrinterCommands>(id);
    for (PrinterCommand* child : children)
        made->container().push_back(child);
    return made;
}

// The text of one command for comparisons: its code (G1, M117, T, or the identifier's name) and
// its parameters as letter (_ for none), a kind mark (i, f, s) and the value.
inline std::string describe(const PrinterCommand& command)
{
    std::string text;
    switch (command.getCategory()) {
    case PrinterCommandCategory::G:
    case PrinterCommandCategory::M:
        text = command.getCode();
        break;
    default: {
        const char* name = enumName(command.getId());
        text = name ? name : fmt::format("0x{:x}", static_cast<unsigned>(command.getId()));
    }
    }
    for (const CommandParameter& parameter : command.getParameters()) {
        text += ' ';
        text += parameter.letter() == '\0' ? '_' : parameter.letter();
        switch (parameter.kind()) {
        case CommandParameter::Kind::Integer:
            text += fmt::format("i{}", parameter.integer());
            break;
        case CommandParameter::Kind::Real:
            text += fmt::format("f{}", parameter.real());
            break;
        case CommandParameter::Kind::Text:
            text += "s'" + parameter.text() + "'";
            break;
        }
    }
    return text;
}

// The descriptions of a flat list of commands.
inline std::vector<std::string> describeAll(const PrinterCommands& root)
{
    std::vector<std::string> texts;
    for (const PrinterCommand* child : root.container())
        texts.push_back(describe(*child));
    return texts;
}

inline std::string writeGCode(const PrinterCommands& root)
{
    GCodeBuilder builder;
    return builder.build(root);
}

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// What the common G-code tool (printrun's reader) makes of a G-code file: its layer count, the x
// and y extents of the extruding moves, the lowest and highest layer height and the filament
// length; null when the tool could not read the file.
inline nlohmann::json otherToolSummary(const std::string& path)
{
    const std::string script =
        "import json, sys\n"
        "from printrun.gcoder import GCode\n"
        "with open(sys.argv[1]) as f:\n"
        "    g = GCode(f.readlines())\n"
        "print(json.dumps({'layers': g.layers_count, 'xmin': g.xmin, 'xmax': g.xmax, 'ymin': g.ymin, 'ymax': g.ymax,"
        " 'zmin': g.zmin, 'zmax': g.zmax, 'filament': g.filament_length}))\n";
    const std::string command = "/usr/bin/python3 -c \"" + script + "\" '" + path + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {};
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
        output += buffer;
    ::pclose(pipe);
    return nlohmann::json::parse(output, nullptr, false);
}

// A fresh folder below the system temporary folder, removed with the object.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarn-gcode-XXXXXX").string();
        mPath = ::mkdtemp(pattern.data());
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions(mPath, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(mPath, ignored);
    }
    const std::filesystem::path& path() const { return mPath; }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mPath))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    std::filesystem::path mPath;
};

} // namespace tarn::slicer::test
