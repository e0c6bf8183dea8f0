#pragma once

namespace tarn::app {

class PrinterObject;
class ProjectHandler;
class ProjectObject;
class ProjectObjectReference;
class SequenceIdHandler;

// The writer of the project document. A project object hands itself to the overload of its own
// type (serializeTo); the page projects are written as plain project objects. The readers and
// writers of project files derive from these two bases.
class SerializerBase {
public:
    virtual ~SerializerBase() = default;
    virtual void serialize(const ProjectHandler& handler, const SequenceIdHandler& sequenceIdHandler) = 0;
    virtual void serialize(const ProjectObject& object) = 0;
    virtual void serialize(const PrinterObject& tray) = 0;
    // A reference; writers that know no reference fields write it as a plain object.
    virtual void serialize(const ProjectObjectReference& reference);
};

// The reader of the project document. deserialize(handler, registry) fills the page projects and
// the registry; it answers false when the document could not be read, and may throw.
class DeserializerBase {
public:
    virtual ~DeserializerBase() = default;
    virtual bool deserialize(ProjectHandler& handler, SequenceIdHandler& sequenceIdHandler) = 0;
    virtual void deserialize(ProjectObject& object) = 0;
    virtual void deserialize(PrinterObject& tray) = 0;
    // A reference; readers that know no reference fields read it as a plain object.
    virtual void deserialize(ProjectObjectReference& reference);
};

} // namespace tarn::app
