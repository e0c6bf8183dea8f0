/*
 * Writes a mesh graph by wrapping it in an OpenMesh exporter and letting the IO manager pick a
 * writer by extension; the path form only opens the file, then hands over to the stream form.
 */
#include "mesh/io/MeshGraphSave.h"

#include <OpenMesh/Core/IO/IOManager.hh>
#include "mesh/io/MeshGraphExporter.h"

#include <fstream>

#include "core/StringUtils.h"
#include "core/log.h"

namespace tarn {

template <typename T>
bool MeshGraphSave<T>::save(const MeshGraph<T>& graph, const std::string& path)
{
    if (path.empty())
        return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file.is_open())
        return false;
    return save(graph, file, getExtensionName(path));
}

template <typename T>
bool MeshGraphSave<T>::save(const MeshGraph<T>& graph, std::ostream& stream, const std::string& extension)
{
    if (extension.empty())
        return false;
    OpenMesh::IO::ExporterT<MeshGraph<T>> exporter(graph);
    const OpenMesh::IO::Options options(OpenMesh::IO::Options::Binary);
    // The extension comes without its dot: "3mf" is looked up as ".3mf".
    if (!OpenMesh::IO::IOManager().write(stream, "." + extension, exporter, options, 6)) {
        log::error("The graph cannot be saved!");
        return false;
    }
    return true;
}

// The header declares this instantiation extern, so its code has to be emitted here.
template class MeshGraphSave<float>;

} // namespace tarn
