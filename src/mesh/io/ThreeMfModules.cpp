/*
 * Makes 3MF a format of OpenMesh's IO manager, through a reader and a writer module that register
 * themselves on construction. Reading checks the options, turns the package into ThreeMfMesh
 * pieces, through lib3mf or the plain reader, and adds their vertices and faces to a single
 * importer. Writing checks the options, builds a lib3mf model with one mesh object and one build
 * item from the exporter, and lets lib3mf write it to a file or a stream.
 */
#include "mesh/io/ThreeMfModules.h"

#include <Model/COM/NMR_DLLInterfaces.h>

#include <OpenMesh/Core/IO/IOManager.hh>
#include <OpenMesh/Core/System/omstream.hh>

#include <fstream>
#include <optional>
#include <ostream>
#include <vector>

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "mesh/io/Lib3mf.h"
#include "mesh/io/ThreeMfGeometry.h"
#include "mesh/io/ThreeMfPlainReader.h"

namespace OpenMesh::IO {

namespace {

// The instances live from static initialisation to exit, registered with the IO manager.
_3MFReader_ threeMfReaderInstance;
_3MFWriter_ threeMfWriterInstance;

// Every mesh object of the package lands in the importer's one mesh, as stored: project meshes
// are written as one object with the identity placement, so nothing of the build is needed to
// read them back.
void threeMfDeliverMesh(const tarn::ThreeMfMesh& mesh, BaseImporter& importer)
{
    importer.reserve(static_cast<unsigned int>(mesh.vertices.size()), 0,
                     static_cast<unsigned int>(mesh.triangles.size()));
    // Triangles index their own mesh, while the importer may already hold vertices of earlier
    // ones; this table leads from one to the other. If the importer numbers vertices in order and
    // the first mesh had 8, index 0 of the second leads to handle 8.
    std::vector<VertexHandle> handles;
    handles.reserve(mesh.vertices.size());
    for (const glm::vec3& point : mesh.vertices)
        handles.push_back(importer.add_vertex(Vec3f(point.x, point.y, point.z)));
    BaseImporter::VHandles corners(3);
    for (const auto& triangle : mesh.triangles) {
        // There is no range check here: each index must be below the mesh's vertex count, which
        // visitThreeMfMeshObjects makes sure of on the lib3mf road.
        for (int k = 0; k < 3; ++k)
            corners[k] = handles[triangle[k]];
        importer.add_face(corners);
    }
}

void threeMfDeliver(const tarn::lib3mf::Handle& model, BaseImporter& importer)
{
    tarn::visitThreeMfMeshObjects(model, [&importer](const tarn::ThreeMfMesh& mesh) { threeMfDeliverMesh(mesh, importer); });
}

// Builds the one-object model of the exporter's mesh.
tarn::lib3mf::Handle threeMfBuildModel(BaseExporter& exporter, const std::string* name)
{
    tarn::lib3mf::Handle model = tarn::lib3mf::createModel();
    tarn::lib3mf::Handle mesh =
        tarn::lib3mf::make("lib3mf_model_addmeshobject", model.get(), NMR::lib3mf_model_addmeshobject, model.get());
    if (name != nullptr)
        tarn::lib3mf::check(NMR::lib3mf_object_setnameutf8(mesh.get(), name->c_str()), mesh.get(),
                            "lib3mf_object_setnameutf8");

    // Slot i holds vertex i, so the idx() of a face's corner can go to lib3mf unchanged.
    std::vector<NMR::MODELMESHVERTEX> vertices(exporter.n_vertices());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vec3f point = exporter.point(VertexHandle(static_cast<int>(i)));
        vertices[i] = {{point[0], point[1], point[2]}};
    }
    std::vector<NMR::MODELMESHTRIANGLE> triangles;
    triangles.reserve(exporter.n_faces());
    std::vector<VertexHandle> vhandles;
    for (std::size_t i = 0; i < exporter.n_faces(); ++i) {
        exporter.get_vhandles(FaceHandle(static_cast<int>(i)), vhandles);
        // When the assertion answers false the face is left out and the loop goes on. The array is
        // therefore grown by push_back, and its own size, not n_faces(), is what lib3mf gets.
        if (!TARN_ASSERT_TEXT(vhandles.size() == 3, "vhandles.size() == 3", ""))
            continue;
        triangles.push_back({{static_cast<DWORD>(vhandles[0].idx()), static_cast<DWORD>(vhandles[1].idx()),
                              static_cast<DWORD>(vhandles[2].idx())}});
    }
    tarn::lib3mf::check(NMR::lib3mf_meshobject_setgeometry(mesh.get(), vertices.data(),
                                                          static_cast<DWORD>(vertices.size()), triangles.data(),
                                                          static_cast<DWORD>(triangles.size())),
                        mesh.get(), "lib3mf_meshobject_setgeometry");

    // The braces zero every field, so setting the diagonal leaves a unit matrix without
    // translation.
    NMR::MODELTRANSFORM identity{};
    for (int i = 0; i < 3; ++i)
        identity.m_fFields[i][i] = 1.0f;
    // In 3MF the build says which objects are to be produced, so the mesh needs an item. The
    // handle is not used again; the call is made for its effect on the model.
    tarn::lib3mf::Handle item = tarn::lib3mf::make("lib3mf_model_addbuilditem", model.get(),
                                                   NMR::lib3mf_model_addbuilditem, model.get(), mesh.get(), &identity);
    return model;
}

} // namespace

_3MFReader_& _3MFReader()
{
    return threeMfReaderInstance;
}

_3MFWriter_& _3MFWriter()
{
    return threeMfWriterInstance;
}

_3MFReader_::_3MFReader_()
{
    // The manager is given a pointer to this object, so a module has to live as long as formats
    // can be looked up, as the static instances above do.
    IOManager().register_module(this);
}

bool _3MFReader_::checkOptions(const BaseImporter& importer, Options options) const
{
    if (options.check(Options::Binary))
        omout() << "[3MFReader] : Warning, Binary mode requested for 3MF Reader (No support for Binary mode), "
                   "falling back to standard."
                << std::endl;
    if (importer.is_triangle_mesh()) {
        options.clear();
        return true;
    }
    omerr() << "[3MFReader] : Only triangle meshes are supported by 3MF Reader" << std::endl;
    return false;
}

// Goes to lib3mf without trying the plain reader first, as the stream overload does. False means
// that checkOptions refused; lib3mf's failures leave as exceptions.
bool _3MFReader_::read(const std::string& filename, BaseImporter& importer, Options& options)
{
    omlog() << "[3MFReader] : read file" << std::endl;
    if (!checkOptions(importer, options))
        return false;
    tarn::lib3mf::Handle model = tarn::lib3mf::createModel();
    tarn::lib3mf::Handle reader = tarn::lib3mf::queryReader(model, "3mf");
    // Read through the stream road, which checks the package before lib3mf walks its build (a
    // file that cannot be opened arrives as no bytes, which lib3mf refuses).
    std::ifstream file(filename, std::ios::binary);
    tarn::lib3mf::readFromStream(reader, file);
    threeMfDeliver(model, importer);
    return true;
}

bool _3MFReader_::read(std::istream& stream, BaseImporter& importer, Options& options)
{
    omlog() << "[3MFReader] : read stream" << std::endl;
    if (!checkOptions(importer, options))
        return false;
    // Both readers need the package as one block in memory, and the plain one may decline it, so
    // the bytes are kept until one of them has taken it.
    std::vector<unsigned char> bytes = tarn::lib3mf::readAllBytes(stream);
    // A plain package (what the program's own writer makes) is read straight from its model part;
    // every other package goes to lib3mf.
    if (std::optional<tarn::ThreeMfPlainModel> plain = tarn::readPlainThreeMf(bytes.data(), bytes.size())) {
        // Swapping with a temporary gives the memory back, which clear() would not, so the package
        // is not held while the importer grows.
        std::vector<unsigned char>().swap(bytes);
        for (const tarn::ThreeMfMesh& mesh : plain->objects)
            threeMfDeliverMesh(mesh, importer);
        // options belongs to the caller here, unlike the copy in checkOptions: once cleared, it
        // claims no normals, colours or texture coordinates for the mesh.
        options.clear();
        return true;
    }
    tarn::lib3mf::Handle model = tarn::lib3mf::createModel();
    tarn::lib3mf::Handle reader = tarn::lib3mf::queryReader(model, "3mf");
    tarn::lib3mf::readFromBuffer(reader, bytes);
    std::vector<unsigned char>().swap(bytes);
    threeMfDeliver(model, importer);
    options.clear();
    return true;
}

_3MFWriter_::_3MFWriter_()
{
    IOManager().register_module(this);
}

bool _3MFWriter_::checkOptions(const BaseExporter& exporter, Options options) const
{
    // A request for an attribute that the mesh lacks is refused without a message. The tests
    // further down refuse, with a message, normals, vertex colours and texture coordinates that
    // the mesh does have.
    if ((options.check(Options::VertexNormal) && !exporter.has_vertex_normals()) ||
        (options.check(Options::VertexTexCoord) && !exporter.has_vertex_texcoords()) ||
        (options.check(Options::VertexColor) && !exporter.has_vertex_colors()) ||
        (options.check(Options::FaceNormal) && !exporter.has_face_normals()) ||
        (options.check(Options::FaceColor) && !exporter.has_face_colors()))
        return false;
    if (options.check(Options::Binary))
        omout() << "[3MFWriter] : Warning, Binary mode requested for 3MF Writer (No support for Binary mode), "
                   "falling back to standard."
                << std::endl;
    if (options.check(Options::FaceNormal)) {
        omerr() << "[3MFWriter] : Warning, FaceNormal not supported by 3MF Writer" << std::endl;
        return false;
    }
    if (options.check(Options::VertexColor)) {
        omerr() << "[3MFWriter] : VertexColor not supported by 3MF Writer" << std::endl;
        return false;
    }
    if (options.check(Options::VertexNormal)) {
        omerr() << "[3MFWriter] : VertexNormal not supported by 3MF Writer" << std::endl;
        return false;
    }
    if (options.check(Options::VertexTexCoord)) {
        omerr() << "[3MFWriter] : VertexTexCoord not supported by 3MF Writer" << std::endl;
        return false;
    }
    // threeMfBuildModel relies on this check for faces of three corners.
    if (!exporter.is_triangle_mesh()) {
        omerr() << "[3MFWriter] : Only triangle meshes are supported by 3MF Writer" << std::endl;
        return false;
    }
    return true;
}

bool _3MFWriter_::write(const std::string& filename, BaseExporter& exporter, Options options,
                        std::streamsize /*precision*/) const
{
    omlog() << "[3MFWriter] : write file" << std::endl;
    if (!checkOptions(exporter, options))
        return false;
    // Only this overload has a file name to call the object after; the stream overload passes
    // nullptr and sets no name.
    const std::string name = tarn::getFilenameWE(filename);
    tarn::lib3mf::Handle model = threeMfBuildModel(exporter, &name);
    tarn::lib3mf::Handle writer = tarn::lib3mf::queryWriter(model, "3mf");
    // lib3mf takes the path as UTF-8, so filename has to be encoded that way.
    tarn::lib3mf::check(NMR::lib3mf_writer_writetofileutf8(writer.get(), filename.c_str()), writer.get(),
                        "lib3mf_writer_writetofileutf8");
    return true;
}

bool _3MFWriter_::write(std::ostream& stream, BaseExporter& exporter, Options options,
                        std::streamsize /*precision*/) const
{
    omlog() << "[3MFWriter] : write stream" << std::endl;
    if (!checkOptions(exporter, options))
        return false;
    tarn::lib3mf::Handle model = threeMfBuildModel(exporter, nullptr);
    tarn::lib3mf::Handle writer = tarn::lib3mf::queryWriter(model, "3mf");
    tarn::lib3mf::writeToStream(writer, stream);
    return true;
}

std::size_t _3MFWriter_::binary_size(BaseExporter& /*exporter*/, Options /*options*/) const
{
    // The writer has no binary form whose size could be given, so both arguments are ignored.
    return 0;
}

} // namespace OpenMesh::IO
