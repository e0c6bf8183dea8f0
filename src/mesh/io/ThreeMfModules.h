#pragma once

#include <OpenMesh/Core/IO/exporter/BaseExporter.hh>
#include <OpenMesh/Core/IO/importer/BaseImporter.hh>
#include <OpenMesh/Core/IO/reader/BaseReader.hh>
#include <OpenMesh/Core/IO/writer/BaseWriter.hh>

#include <iosfwd>
#include <string>

// The program's 3MF modules of OpenMesh's IO manager: with them every mesh-graph load or save
// under the extension "3mf" reads or writes a 3MF package (geometry only, one mesh object). The
// reader delivers every mesh object of a package into one mesh, with the coordinates as stored:
// units, build items, components and transforms are not looked at (model import, which places
// the build, reads 3MF files through _3MFReader of ThreeMfReader.h instead).
// Each module is one process-wide instance that registers itself when the program starts. They
// keep no state: every call builds and releases its own lib3mf objects, so calls may run on
// several threads at once. lib3mf failures leave read and write as tarn::ELib3MFException.
namespace OpenMesh::IO {

class _3MFReader_ : public BaseReader {
public:
    _3MFReader_();

    std::string get_description() const override { return "3D Manufacturing Format"; }
    std::string get_extensions() const override { return "3mf"; }

    bool read(const std::string& filename, BaseImporter& importer, Options& options) override;
    // The stream form reports no attribute read: the caller's options become empty.
    bool read(std::istream& stream, BaseImporter& importer, Options& options) override;

private:
    bool checkOptions(const BaseImporter& importer, Options options) const;
};

class _3MFWriter_ : public BaseWriter {
public:
    _3MFWriter_();

    std::string get_description() const override { return "3D Manufacturing Format"; }
    std::string get_extensions() const override { return "3mf"; }

    // The path form names the object after the file's base name; the precision is not used.
    bool write(const std::string& filename, BaseExporter& exporter, Options options,
               std::streamsize precision = 6) const override;
    bool write(std::ostream& stream, BaseExporter& exporter, Options options,
               std::streamsize precision = 6) const override;
    std::size_t binary_size(BaseExporter& exporter, Options options) const override;

private:
    bool checkOptions(const BaseExporter& exporter, Options options) const;
};

// The process-wide instances.
_3MFReader_& _3MFReader();
_3MFWriter_& _3MFWriter();

} // namespace OpenMesh::IO

namespace tarn::detail {
// Every file that includes this header refers to both instances, so the modules are linked and
// registered before any mesh is read or written.
[[maybe_unused]] static OpenMesh::IO::BaseReader* const threeMfReaderModule = &OpenMesh::IO::_3MFReader();
[[maybe_unused]] static OpenMesh::IO::BaseWriter* const threeMfWriterModule = &OpenMesh::IO::_3MFWriter();
} // namespace tarn::detail
