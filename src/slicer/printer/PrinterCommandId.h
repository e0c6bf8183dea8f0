#pragma once

#include <cstdint>
#include <string>

#include "reflection/EnumNames.h"

namespace tarn::slicer {

// The kind of a printer command, held in the upper 16 bits of its identifier so that a category
// can be or-ed with a number.
enum class PrinterCommandCategory : std::int32_t {
    Unknown = 0,
    G = 0x10000,
    M = 0x20000,
    T = 0x30000,
    // Comments, unparsed lines and thickness markers.
    Generic = 0x40000,
    // A node of the command tree, and the markers that open and close a node kind in a flat stream.
    Node = 0x50000,
    NodeBegin = 0x60000,
    NodeEnd = 0x70000,
    EmptyLine = 0x80000,
};

TARN_ENUM_NAMES(PrinterCommandCategory,
    {PrinterCommandCategory::Unknown, "Unknown"},
    {PrinterCommandCategory::G, "G"},
    {PrinterCommandCategory::M, "M"},
    {PrinterCommandCategory::T, "T"},
    {PrinterCommandCategory::Generic, "Generic"},
    {PrinterCommandCategory::Node, "Node"},
    {PrinterCommandCategory::NodeBegin, "NodeBegin"},
    {PrinterCommandCategory::NodeEnd, "NodeEnd"},
    {PrinterCommandCategory::EmptyLine, "EmptyLine"})

// A command identifier: its category or-ed with a 16-bit number (the G, M or T number, or a node
// kind). Any G or M number is a valid identifier (G29 is 0x1001D); only the enumerators have
// names. The node kinds share their numbers across Node, NodeBegin and NodeEnd (see NodeKind).
enum class PrinterCommandId : std::int32_t {
    Unknown = -1,
    RapidMove = 0x10000,
    LinearMove = 0x10001,
    ClockWiseArc = 0x10002,
    CClockWiseArc = 0x10003,
    Dwell = 0x10004,
    DirectStepperMove = 0x10006,
    Retract = 0x1000a,
    UnRetract = 0x1000b,
    CleanTool = 0x1000c,
    SetUnitsToInches = 0x10014,
    SetUnitsToMillimeters = 0x10015,
    MoveToOrigin = 0x1001c,
    SetAbsolutePositioning = 0x1005a,
    SetRelativePositioning = 0x1005b,
    SetPosition = 0x1005c,
    PauseKestrel = 0x100c5,
    StopUnconditional = 0x20000,
    SetExtruderToAbsoluteMode = 0x20052,
    SetExtruderToRelativeMode = 0x20053,
    SetExtruderTemperature = 0x20068,
    FanON = 0x2006a,
    FanOFF = 0x2006b,
    SetExtruderTemperatureAndWait = 0x2006d,
    DisplayMessage = 0x20075,
    EchoMessage = 0x20076,
    SetBedTemperature = 0x2008c,
    SetChamberTemperature = 0x2008d,
    SetBedTemperatureAndWait = 0x200be,
    SetChamberTemperatureAndWait = 0x200bf,
    SetLinearAdvance = 0x20384,
    PrintChecking = 0x2035e,
    SetDualMode = 0x2232e,
    SelectTool = 0x30000,
    Comment = 0x40000,
    Invalid = 0x40001,
    SetThickness = 0x40002,
    RootNode = 0x50000,
    HeaderNode = 0x50001,
    BodyNode = 0x50002,
    FooterNode = 0x50003,
    ScriptNode = 0x50004,
    LayerNode = 0x50005,
    ObjectNode = 0x50006,
    IslandNode = 0x50007,
    AreaNode = 0x50008,
    HeadNode = 0x50009,
    RootBegin = 0x60000,
    HeaderBegin = 0x60001,
    BodyBegin = 0x60002,
    FooterBegin = 0x60003,
    ScriptBegin = 0x60004,
    LayerBegin = 0x60005,
    ObjectBegin = 0x60006,
    IslandBegin = 0x60007,
    AreaBegin = 0x60008,
    HeadBegin = 0x60009,
    RootEnd = 0x70000,
    HeaderEnd = 0x70001,
    BodyEnd = 0x70002,
    FooterEnd = 0x70003,
    ScriptEnd = 0x70004,
    LayerEnd = 0x70005,
    ObjectEnd = 0x70006,
    IslandEnd = 0x70007,
    AreaEnd = 0x70008,
    HeadEnd = 0x70009,
    EmptyLine = 0x80000,
};

TARN_ENUM_NAMES(PrinterCommandId,
    {PrinterCommandId::Unknown, "Unknown"},
    {PrinterCommandId::RapidMove, "RapidMove"},
    {PrinterCommandId::LinearMove, "LinearMove"},
    {PrinterCommandId::ClockWiseArc, "ClockWiseArc"},
    {PrinterCommandId::CClockWiseArc, "CClockWiseArc"},
    {PrinterCommandId::Dwell, "Dwell"},
    {PrinterCommandId::DirectStepperMove, "DirectStepperMove"},
    {PrinterCommandId::Retract, "Retract"},
    {PrinterCommandId::UnRetract, "UnRetract"},
    {PrinterCommandId::CleanTool, "CleanTool"},
    {PrinterCommandId::SetUnitsToInches, "SetUnitsToInches"},
    {PrinterCommandId::SetUnitsToMillimeters, "SetUnitsToMillimeters"},
    {PrinterCommandId::MoveToOrigin, "MoveToOrigin"},
    {PrinterCommandId::SetAbsolutePositioning, "SetAbsolutePositioning"},
    {PrinterCommandId::SetRelativePositioning, "SetRelativePositioning"},
    {PrinterCommandId::SetPosition, "SetPosition"},
    {PrinterCommandId::PauseKestrel, "PauseKestrel"},
    {PrinterCommandId::StopUnconditional, "StopUnconditional"},
    {PrinterCommandId::SetExtruderToAbsoluteMode, "SetExtruderToAbsoluteMode"},
    {PrinterCommandId::SetExtruderToRelativeMode, "SetExtruderToRelativeMode"},
    {PrinterCommandId::SetExtruderTemperature, "SetExtruderTemperature"},
    {PrinterCommandId::FanON, "FanON"},
    {PrinterCommandId::FanOFF, "FanOFF"},
    {PrinterCommandId::SetExtruderTemperatureAndWait, "SetExtruderTemperatureAndWait"},
    {PrinterCommandId::DisplayMessage, "DisplayMessage"},
    {PrinterCommandId::EchoMessage, "EchoMessage"},
    {PrinterCommandId::SetBedTemperature, "SetBedTemperature"},
    {PrinterCommandId::SetChamberTemperature, "SetChamberTemperature"},
    {PrinterCommandId::SetBedTemperatureAndWait, "SetBedTemperatureAndWait"},
    {PrinterCommandId::SetChamberTemperatureAndWait, "SetChamberTemperatureAndWait"},
    {PrinterCommandId::SetLinearAdvance, "SetLinearAdvance"},
    {PrinterCommandId::PrintChecking, "PrintChecking"},
    {PrinterCommandId::SetDualMode, "SetDualMode"},
    {PrinterCommandId::SelectTool, "SelectTool"},
    {PrinterCommandId::Comment, "Comment"},
    {PrinterCommandId::Invalid, "Invalid"},
    {PrinterCommandId::SetThickness, "SetThickness"},
    {PrinterCommandId::RootNode, "RootNode"},
    {PrinterCommandId::HeaderNode, "HeaderNode"},
    {PrinterCommandId::BodyNode, "BodyNode"},
    {PrinterCommandId::FooterNode, "FooterNode"},
    {PrinterCommandId::ScriptNode, "ScriptNode"},
    {PrinterCommandId::LayerNode, "LayerNode"},
    {PrinterCommandId::ObjectNode, "ObjectNode"},
    {PrinterCommandId::IslandNode, "IslandNode"},
    {PrinterCommandId::AreaNode, "AreaNode"},
    {PrinterCommandId::HeadNode, "HeadNode"},
    {PrinterCommandId::RootBegin, "RootBegin"},
    {PrinterCommandId::HeaderBegin, "HeaderBegin"},
    {PrinterCommandId::BodyBegin, "BodyBegin"},
    {PrinterCommandId::FooterBegin, "FooterBegin"},
    {PrinterCommandId::ScriptBegin, "ScriptBegin"},
    {PrinterCommandId::LayerBegin, "LayerBegin"},
    {PrinterCommandId::ObjectBegin, "ObjectBegin"},
    {PrinterCommandId::IslandBegin, "IslandBegin"},
    {PrinterCommandId::AreaBegin, "AreaBegin"},
    {PrinterCommandId::HeadBegin, "HeadBegin"},
    {PrinterCommandId::RootEnd, "RootEnd"},
    {PrinterCommandId::HeaderEnd, "HeaderEnd"},
    {PrinterCommandId::BodyEnd, "BodyEnd"},
    {PrinterCommandId::FooterEnd, "FooterEnd"},
    {PrinterCommandId::ScriptEnd, "ScriptEnd"},
    {PrinterCommandId::LayerEnd, "LayerEnd"},
    {PrinterCommandId::ObjectEnd, "ObjectEnd"},
    {PrinterCommandId::IslandEnd, "IslandEnd"},
    {PrinterCommandId::AreaEnd, "AreaEnd"},
    {PrinterCommandId::HeadEnd, "HeadEnd"},
    {PrinterCommandId::EmptyLine, "EmptyLine"})

// The kind numbers of the command tree's nodes and their markers.
enum class NodeKind : std::int32_t {
    Root = 0,
    Header = 1,
    Body = 2,
    Footer = 3,
    Script = 4,
    Layer = 5,
    Object = 6,
    Island = 7,
    Area = 8,
    Head = 9,
};

// The category of an identifier: its upper 16 bits (Unknown, -1, gives 0xFFFF0000, no category).
constexpr PrinterCommandCategory categoryOf(PrinterCommandId id)
{
    return static_cast<PrinterCommandCategory>(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(id) & 0xFFFF0000u));
}

// The number of an identifier: its lower 16 bits.
constexpr std::int32_t commandNumberOf(PrinterCommandId id)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(id) & 0xFFFFu);
}

// The identifier of a category and a number.
constexpr PrinterCommandId commandId(PrinterCommandCategory category, std::int32_t number)
{
    return static_cast<PrinterCommandId>(static_cast<std::int32_t>(
        static_cast<std::uint32_t>(category) | (static_cast<std::uint32_t>(number) & 0xFFFFu)));
}

constexpr PrinterCommandId commandId(PrinterCommandCategory category, NodeKind kind)
{
    return commandId(category, static_cast<std::int32_t>(kind));
}

// Whether the category is one of the eight that commands are made of.
constexpr bool isKnownCategory(PrinterCommandCategory category)
{
    switch (category) {
    case PrinterCommandCategory::G:
    case PrinterCommandCategory::M:
    case PrinterCommandCategory::T:
    case PrinterCommandCategory::Generic:
    case PrinterCommandCategory::Node:
    case PrinterCommandCategory::NodeBegin:
    case PrinterCommandCategory::NodeEnd:
    case PrinterCommandCategory::EmptyLine:
        return true;
    default:
        return false;
    }
}

// The code text of a command: "G1", "M104", "T0" for the G, M and T categories, ";" for comments,
// nodes and markers, the empty text for an empty line and for an identifier of no category.
std::string commandCodeText(PrinterCommandId id);

} // namespace tarn::slicer
