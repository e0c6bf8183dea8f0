#include <algorithm>
#include <exception>
#include <limits>
#include <thread>
#include <vector>

#include "core/HardwareInfo.h"
#include "mesh/io/TopologyRepair.h"

namespace tarn {

namespace {

// How far ahead table slots are fetched, and how many vertices' edges are gathered at a time.
constexpr std::size_t incidencePrefetchDistance = 16;
constexpr std::uint32_t incidenceBlockVertices = 256;
// From this many new faces on the two tables are filled side by side.
constexpr std::size_t incidenceThreadFaces = 20000;
// At most this many runs of vertices are judged side by side after a load.
constexpr std::size_t incidenceJudgeRuns = 4;

// The faces of every vertex in one array: vertex v's faces, in face order, are faces[start[v]] ..
// faces[start[v + 1]] (start has one entry more than there are vertices).
struct IncidenceRings {
    LargeBlockVector<std::uint32_t> start;
    LargeBlockVector<std::uint32_t> faces;
};

// A face's pass along an edge at the vertex being looked at.
struct IncidencePass {
    std::uint32_t other = 0; // the edge's other endpoint
    std::uint32_t face = 0;  // the face's place among the vertex's distinct faces
    TopologyRepair::Edge edge;
};

// The rings of the vertices over the faces from first on, each in face order (a face that names
// a vertex twice is listed twice).
IncidenceRings incidenceRings(const LargeBlockVector<TopologyRepair::Face>& faces, std::size_t first, std::size_t vertexCount)
{
    IncidenceRings rings;
    // Counted two places up, so that after the sum start[v + 1] is where v's faces go and
    // filling moves it to where they end.
    rings.start.assign(vertexCount + 2, 0);
    for (std::size_t f = first; f < faces.size(); ++f) {
        for (const std::uint32_t v : faces[f])
            ++rings.start[v + 2];
    }
    for (std::size_t v = 1; v < vertexCount + 1; ++v)
        rings.start[v + 1] += rings.start[v];
    rings.faces.resize(rings.start[vertexCount + 1]);
    for (std::size_t f = first; f < faces.size(); ++f) {
        for (const std::uint32_t v : faces[f])
            rings.faces[rings.start[v + 1]++] = static_cast<std::uint32_t>(f);
    }
    rings.start.pop_back();
    return rings;
}

// The faces around one vertex and their passes along the edges at it. Every face that contains an
// edge at the vertex is in the vertex's ring, so the passes grouped by the other endpoint are
// exactly the edges' incidence lists, and the vertex's fan can be judged on the spot.
class IncidenceFan {
public:
    IncidenceFan(const LargeBlockVector<TopologyRepair::Face>& faces, const IncidenceRings& rings)
        : mFaces(faces), mRings(rings)
    {
    }

    // Gathers vertex m: its distinct faces in face order, and its passes sorted by the other
    // endpoint and otherwise in face order (the order face after face would record them).
    void gather(std::uint32_t m)
    {
        mDistinct.clear();
        mPasses.clear();
        mRepeated = false;
        for (std::uint32_t at = mRings.start[m]; at < mRings.start[m + 1]; ++at) {
            const std::uint32_t f = mRings.faces[at];
            // The ring lists a face once per corner at m, one after the other.
            if (at > mRings.start[m] && mRings.faces[at - 1] == f) {
                mRepeated = true;
                continue;
            }
            const auto local = static_cast<std::uint32_t>(mDistinct.size());
            mDistinct.push_back(f);
            for (int i = 0; i < 3; ++i) {
                const std::uint32_t a = mFaces[f][i];
                const std::uint32_t b = mFaces[f][(i + 1) % 3];
                if (a == m || b == m)
                    mPasses.push_back({a == m ? b : a, local, TopologyRepair::Edge{a, b}});
            }
        }
        sortPasses();
    }

    const std::vector<IncidencePass>& passes() const { return mPasses; }
    std::uint32_t face(const IncidencePass& pass) const { return mDistinct[pass.face]; }

    // Whether the faces fall apart into several groups when joined across the two-face edges at
    // the vertex, or a face names the vertex twice (a flood around it counts each face once).
    bool singular()
    {
        if (mRepeated)
            return true;
        mParent.resize(mDistinct.size());
        for (std::uint32_t i = 0; i < mParent.size(); ++i)
            mParent[i] = i;
        std::size_t groups = mDistinct.size();
        for (std::size_t i = 0; i < mPasses.size();) {
            std::size_t end = i + 1;
            while (end < mPasses.size() && mPasses[end].other == mPasses[i].other)
                ++end;
            if (end - i == 2) {
                const std::uint32_t a = root(mPasses[i].face);
                const std::uint32_t b = root(mPasses[i + 1].face);
                if (a != b) {
                    mParent[a] = b;
                    --groups;
                }
            }
            i = end;
        }
        return groups > 1;
    }

private:
    // Sorts the passes by the other endpoint, equal ones in arrival order: by insertion for the
    // usual few, by merging for the fan of a vertex with very many faces.
    void sortPasses()
    {
        const auto byOther = [](const IncidencePass& x, const IncidencePass& y) { return x.other < y.other; };
        if (mPasses.size() > 32) {
            std::stable_sort(mPasses.begin(), mPasses.end(), byOther);
            return;
        }
        for (std::size_t i = 1; i < mPasses.size(); ++i) {
            const IncidencePass pass = mPasses[i];
            std::size_t at = i;
            for (; at > 0 && byOther(pass, mPasses[at - 1]); --at)
                mPasses[at] = mPasses[at - 1];
            mPasses[at] = pass;
        }
    }

    std::uint32_t root(std::uint32_t i)
    {
        while (mParent[i] != i) {
            mParent[i] = mParent[mParent[i]];
            i = mParent[i];
        }
        return i;
    }

    const LargeBlockVector<TopologyRepair::Face>& mFaces;
    const IncidenceRings& mRings;
    std::vector<std::uint32_t> mDistinct;
    std::vector<IncidencePass> mPasses;
    std::vector<std::uint32_t> mParent;
    bool mRepeated = false;
};

} // namespace

void TopologyRepair::buildIncidence(std::size_t firstFace)
{
    if (firstFace >= mFaces.size())
        return;
    ensureIncidenceTables();
    const std::size_t vertexCount = mVertexPoints.size();
    // The rings count corners in 32 bits.
    const bool countable = mFaces.size() - firstFace <= std::numeric_limits<std::uint32_t>::max() / 3;
    const bool indexed = countable && std::all_of(mFaces.begin() + static_cast<std::ptrdiff_t>(firstFace), mFaces.end(),
                                     [vertexCount](const Face& f) {
                                         return f[0] < vertexCount && f[1] < vertexCount && f[2] < vertexCount;
                                     });
    if (!indexed) {
        // Not made by the loaders, which check every index, or too many faces for the rings:
        // record face after face.
        for (std::size_t f = firstFace; f < mFaces.size(); ++f)
            mapFace(static_cast<std::uint32_t>(f));
        return;
    }
    const bool fresh = mEdgeFaces.empty() && mVertexFaces.empty();
    if (!fresh || firstFace != 0) {
        std::vector<std::uint32_t> singular = fillIncidenceTablesFrom(firstFace, fresh);
        markStale(true);
        if (fresh) {
            // The passes around each vertex are exactly its edges' incidence lists, so the
            // singular vertices are known without reading the tables back.
            mSingularVertices = CachedList{std::move(singular), true};
        }
        return;
    }

    // The whole soup is new: the passes around each vertex give every edge's incidence list
    // once (at its smaller endpoint), which is all the analysis needs; the tables wait. Each
    // vertex is judged on its own, so a large soup is judged in runs of vertices side by side, and
    // the runs' findings are joined in vertex order: the same lists as one run would make.
    const IncidenceRings rings = incidenceRings(mFaces, 0, vertexCount);
    struct Findings {
        std::vector<std::uint32_t> singular;
        std::vector<std::uint32_t> nonOriented;
        std::size_t edges = 0;
    };
    const auto judge = [this, &rings](std::uint32_t first, std::uint32_t last, Findings& found) {
        IncidenceFan fan(mFaces, rings);
        for (std::uint32_t m = first; m < last; ++m) {
            fan.gather(m);
            const std::vector<IncidencePass>& passes = fan.passes();
            for (std::size_t i = 0; i < passes.size();) {
                std::size_t end = i + 1;
                while (end < passes.size() && passes[end].other == passes[i].other)
                    ++end;
                if (passes[i].other >= m) {
                    ++found.edges;
                    // The edge's list holds exactly these two faces: the test of
                    // getNonOrientedManifoldVertices on the table entry.
                    if (end - i == 2
                        && !hasCompatibleOrientation(fan.face(passes[i]), fan.face(passes[i + 1]), passes[i].edge)) {
                        found.nonOriented.push_back(m);
                        found.nonOriented.push_back(passes[i].other);
                    }
                }
                i = end;
            }
            if (fan.singular())
                found.singular.push_back(m);
        }
    };
    const std::size_t runs = mFaces.size() >= incidenceThreadFaces
                                 ? std::clamp<std::size_t>(static_cast<std::size_t>(usableProcessorCount()), 1, incidenceJudgeRuns)
                                 : 1;
    std::vector<Findings> findings(runs);
    std::vector<std::exception_ptr> failures(runs);
    {
        // Declared before the helpers, which read it until they are joined as the block ends.
        const auto runStart = [&](std::size_t run) {
            return static_cast<std::uint32_t>(vertexCount * run / runs);
        };
        std::vector<std::jthread> helpers;
        for (std::size_t run = 1; run < runs; ++run)
            helpers.emplace_back([&, run] {
                try {
                    judge(runStart(run), runStart(run + 1), findings[run]);
                } catch (...) {
                    failures[run] = std::current_exception();
                }
            });
        try {
            judge(0, runStart(1), findings[0]);
        } catch (...) {
            failures[0] = std::current_exception();
        }
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    std::vector<std::uint32_t> singular = std::move(findings[0].singular);
    std::vector<std::uint32_t> nonOriented = std::move(findings[0].nonOriented);
    std::size_t edges = findings[0].edges;
    for (std::size_t run = 1; run < runs; ++run) {
        singular.insert(singular.end(), findings[run].singular.begin(), findings[run].singular.end());
        nonOriented.insert(nonOriented.end(), findings[run].nonOriented.begin(), findings[run].nonOriented.end());
        edges += findings[run].edges;
    }
    std::sort(nonOriented.begin(), nonOriented.end());
    nonOriented.erase(std::unique(nonOriented.begin(), nonOriented.end()), nonOriented.end());
    markStale(true);
    mSingularVertices = CachedList{std::move(singular), true};
    mNonOrientedManifoldVertices = CachedList{std::move(nonOriented), true};
    mPendingEdgeCount = edges;
    mTablesPending = true;
}

void TopologyRepair::fillIncidenceTables() const
{
    if (mFaces.empty()) {
        mTablesPending = false;
        return;
    }
    // Nothing changed since the load left the tables to later (every change fills them first), so
    // they are those the load would have made; the kept lists stay current. Tables left half
    // filled by a failure would answer wrongly ever after: they stay empty and pending instead.
    try {
        fillIncidenceTablesFrom(0, false);
    } catch (...) {
        EdgeMap().swap(mEdgeFaces);
        VertexMap().swap(mVertexFaces);
        throw;
    }
    mTablesPending = false;
}

std::vector<std::uint32_t> TopologyRepair::fillIncidenceTablesFrom(std::size_t firstFace, bool findSingular) const
{
    const std::size_t vertexCount = mVertexPoints.size();
    const IncidenceRings rings = incidenceRings(mFaces, firstFace, vertexCount);
    // The vertex table is filled beside the edge table on a thread of its own for large models;
    // each table is written by one thread in a fixed order, so the result does not depend on
    // the timing. The tables are far larger than the caches: the slots a few insertions ahead
    // are fetched while the current one is written.
    const auto fillVertexTable = [this, &rings, vertexCount] {
        std::size_t ringCount = 0;
        for (std::size_t v = 0; v < vertexCount; ++v)
            ringCount += rings.start[v + 1] != rings.start[v] ? 1 : 0;
        mVertexFaces.reserve(mVertexFaces.size() + ringCount);
        for (std::uint32_t v = 0; v < vertexCount; ++v) {
            if (v + incidencePrefetchDistance < vertexCount)
                mVertexFaces.prefetch(static_cast<std::uint32_t>(v + incidencePrefetchDistance));
            if (rings.start[v + 1] == rings.start[v])
                continue;
            FaceList& list = mVertexFaces[v];
            list.insert(list.end(), rings.faces.begin() + rings.start[v], rings.faces.begin() + rings.start[v + 1]);
        }
    };
    std::exception_ptr vertexFailure;
    std::jthread vertexFiller;
    if (mFaces.size() - firstFace >= incidenceThreadFaces) {
        vertexFiller = std::jthread([&fillVertexTable, &vertexFailure] {
            try {
                fillVertexTable();
            } catch (...) {
                vertexFailure = std::current_exception();
            }
        });
    } else {
        fillVertexTable();
    }

    // Each edge once, from its smaller endpoint, keyed as its first pass runs. A closed surface
    // has one and a half edges per face. The edges of a block of vertices are gathered first so
    // that their table slots can be fetched ahead.
    mEdgeFaces.reserve(mEdgeFaces.size() + (mFaces.size() - firstFace) * 3 / 2);
    IncidenceFan fan(mFaces, rings);
    std::vector<std::uint32_t> singular;
    // The block's edges, and their faces: those of edge e start at lists[listStarts[e]].
    std::vector<TopologyRepair::Edge> keys;
    std::vector<std::uint32_t> lists;
    std::vector<std::uint32_t> listStarts;
    for (std::uint32_t block = 0; block < vertexCount; block += incidenceBlockVertices) {
        keys.clear();
        lists.clear();
        listStarts.clear();
        const auto blockEnd =
            static_cast<std::uint32_t>(std::min<std::size_t>(vertexCount, std::size_t(block) + incidenceBlockVertices));
        for (std::uint32_t m = block; m < blockEnd; ++m) {
            fan.gather(m);
            const std::vector<IncidencePass>& passes = fan.passes();
            for (std::size_t i = 0; i < passes.size(); ++i) {
                if (passes[i].other < m)
                    continue;
                if (i == 0 || passes[i].other != passes[i - 1].other) {
                    keys.push_back(passes[i].edge);
                    listStarts.push_back(static_cast<std::uint32_t>(lists.size()));
                }
                lists.push_back(fan.face(passes[i]));
            }
            if (findSingular && fan.singular())
                singular.push_back(m);
        }
        listStarts.push_back(static_cast<std::uint32_t>(lists.size()));
        for (std::size_t e = 0; e < keys.size(); ++e) {
            if (e + incidencePrefetchDistance < keys.size())
                mEdgeFaces.prefetch(keys[e + incidencePrefetchDistance]);
            FaceList& list = mEdgeFaces[keys[e]];
            list.insert(list.end(), lists.begin() + listStarts[e], lists.begin() + listStarts[e + 1]);
        }
    }
    if (vertexFiller.joinable())
        vertexFiller.join();
    if (vertexFailure)
        std::rethrow_exception(vertexFailure);
    return singular;
}

} // namespace tarn
