/*
 * Holds a face as fixed numbers of vertex and normal slots, each of which may be empty, and reads,
 * writes, transforms, measures and splits it. Text becomes a face through faceWithString(), which
 * picks the kind and lets setupWithArray() fill the slots. The centre is computed on demand and
 * cached under a lock, so methods that move vertices clear it. Subdivision works on new faces made
 * by blank() and leaves the original unchanged.
 */
#include "foundation/QVGLFace.h"

#include "foundation/QVGLCubeSpace.h"
#include "foundation/QVGLFaceColor.h"
#include "foundation/QVGLQuadFace.h"
#include "foundation/QVGLTriangle.h"
#include "foundation/QVGLTriangleFace.h"
#include "foundation/QVGLVectorLine.h"
#include "foundation/QVGLVertexBuffer.h"
#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQSystemLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

QVGLFace::QVGLFace(int vertices, int normals) : _vertex(vertices), _normal(normals) {}

std::unique_ptr<QVGLFace> QVGLFace::faceWithString(const QString &text)
{
    // The kind is told by the text as given, before blanks are removed.
    std::unique_ptr<QVGLFace> face;
    // A leading blank therefore matters: " TF," matches no prefix and is read as a QVGLTriangle.
    if (text.startsWith(QLatin1String("TF,")))
        face = std::make_unique<QVGLTriangleFace>();
    else if (text.startsWith(QLatin1String("QF,")))
        face = std::make_unique<QVGLQuadFace>();
    else if (text.startsWith(QLatin1String("FC,")))
        face = std::make_unique<QVGLFaceColor>();
    else if (text.startsWith(QLatin1String("VL,")))
        face = std::make_unique<QVGLVectorLine>();
    else
        face = std::make_unique<QVGLTriangle>();
    face->setPointsToNull();
    QString compact = text;
    compact.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    // Text that ends in a comma yields an empty last piece, which would upset the count in
    // setupWithArray(); one such piece is dropped.
    QStringList pieces = compact.split(QLatin1Char(','));
    if (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast();
    if (!face->setupWithArray(pieces))
        return nullptr;
    return face;
}

// Goes through the text form, so it is null when that text is refused, and empty slots are written
// as zeros and do not come back empty. exactCopy() keeps the slots as they are.
std::unique_ptr<QVGLFace> QVGLFace::copy() const
{
    return faceWithString(stringValue());
}

std::optional<QVPoint3d> QVGLFace::vertexAtIndex(int index) const
{
    // None has two meanings here: an index out of range, or a slot that is still empty.
    if (index < 0 || index >= numberOfVertices())
        return std::nullopt;
    return _vertex[static_cast<size_t>(index)];
}

void QVGLFace::setVertex(const std::optional<QVPoint3d> &point, int index)
{
    if (index >= 0 && index < numberOfVertices()) {
        _vertex[static_cast<size_t>(index)] = point;
        // A moved vertex moves the centre as a transform does.
        setCachedCenterOfFace(std::nullopt);
    }
}

std::optional<QVPoint3d> QVGLFace::normalAtIndex(int index) const
{
    // A kind with one normal gives it for every index.
    if (_normal.size() == 1)
        return _normal[0];
    if (index < 0 || index >= numberOfNormals())
        return std::nullopt;
    return _normal[static_cast<size_t>(index)];
}

void QVGLFace::setNormal(const std::optional<QVPoint3d> &point, int index)
{
    if (_normal.size() == 1)
        _normal[0] = point;
    else if (index >= 0 && index < numberOfNormals())
        _normal[static_cast<size_t>(index)] = point;
}

void QVGLFace::setPointsToNull()
{
    std::fill(_vertex.begin(), _vertex.end(), std::nullopt);
    std::fill(_normal.begin(), _normal.end(), std::nullopt);
    setCachedCenterOfFace(std::nullopt);
}

namespace
{

QList<double> flatten(const std::vector<std::optional<QVPoint3d>> &points)
{
    QList<double> values;
    for (const auto &p : points) {
        // An empty slot still takes three numbers, so point i stays at position 3 * i of the list.
        const QVPoint3d q = p.value_or(QVPoint3d());
        values << q.x() << q.y() << q.z();
    }
    return values;
}

} // namespace

QList<double> QVGLFace::vertices() const
{
    return flatten(_vertex);
}

QList<double> QVGLFace::normals() const
{
    return flatten(_normal);
}

std::optional<QList<QVPoint3d>> QVGLFace::vertexPoints() const
{
    if (_vertex.empty())
        return std::nullopt;
    QList<QVPoint3d> points;
    for (const auto &v : _vertex)
        points.append(v.value_or(QVPoint3d()));
    return points;
}

QString QVGLFace::stringValue() const
{
    QString text;
    appendToMutableString(text);
    return text;
}

void QVGLFace::appendToMutableString(QString &text) const
{
    // Prefix, the vertices, then the one normal; an empty slot is written as zeros.
    QStringList items;
    // The last character of the prefix is dropped, as the join puts in the separators itself.
    if (!prefix().isEmpty())
        items << prefix().chopped(1);
    for (const auto &v : _vertex)
        items << v.value_or(QVPoint3d()).stringValue();
    for (const auto &n : _normal)
        items << n.value_or(QVPoint3d()).stringValue();
    text += items.join(QLatin1String(", "));
}

bool QVGLFace::setupWithArray(const QStringList &pieces)
{
    const int n = numberOfVertices();
    // Piece 0 is the kind, followed by three numbers for each vertex and three for the normal.
    // With three vertices and a normal that is 13 pieces: vertex 1 is read from pieces 4 to 6 and
    // the normal from 10 to 12. Any other count is refused before a slot is touched.
    const int expected = 3 * n + 1 + (_normal.empty() ? 0 : 3);
    if (pieces.size() != expected)
        return false;
    const auto number = [&pieces](int i) { return fileNumber(pieces.at(i)); };
    for (int i = 0; i < n; ++i)
        _vertex[static_cast<size_t>(i)] = QVPoint3d(number(3 * i + 1), number(3 * i + 2), number(3 * i + 3));
    if (!_normal.empty())
        _normal[0] = QVPoint3d(static_cast<float>(number(3 * n + 1)), static_cast<float>(number(3 * n + 2)),
                               static_cast<float>(number(3 * n + 3)));
    return true;
}

// Vertices are compared slot by slot, so the same corners in another order are not equal. Of the
// normals just the number is compared, not the values.
bool QVGLFace::isEqualToFace(const QVGLFace &other) const
{
    if (numberOfVertices() != other.numberOfVertices() || numberOfNormals() != other.numberOfNormals())
        return false;
    for (int i = 0; i < numberOfVertices(); ++i) {
        const auto mine = vertexAtIndex(i), theirs = other.vertexAtIndex(i);
        if (mine.has_value() != theirs.has_value() || (mine && !mine->isEqualToPoint(*theirs)))
            return false;
    }
    return true;
}

QVPoint3d QVGLFace::centerofFace() const
{
    std::vector<QVPoint3d> points;
    for (const auto &v : _vertex)
        points.push_back(v.value_or(QVPoint3d()));
    return QVPoint3d::pointAtCenterOfPoints(points).value_or(QVPoint3d());
}

QVPoint3d QVGLFace::cachedCenterofFace() const
{
    // The lock is held while the centre is computed, so callers at the same time share one result.
    // centerofFace() takes no lock itself.
    std::lock_guard lock(_centerLock);
    if (!_cachedcenter)
        _cachedcenter = centerofFace();
    return *_cachedcenter;
}

void QVGLFace::setCachedCenterOfFace(const std::optional<QVPoint3d> &center)
{
    std::lock_guard lock(_centerLock);
    _cachedcenter = center;
}

// Measures the extent of the vertices along each axis, not the edge lengths: an edge from (0, 0,
// 0) to (3, 4, 0) has length 5 but is not larger than 4.
bool QVGLFace::isLargerThan(double distance) const
{
    QVGLCubeSpace box;
    addToCubeSpace(box);
    return box.isLargerThan(distance);
}

void QVGLFace::addToCubeSpace(QVGLCubeSpace &box) const
{
    // Empty slots are skipped here, as their zeros would stretch the box to the origin.
    for (const auto &v : _vertex)
        if (v)
            box.addPoint3d(*v);
}

// The normal comes from the first three vertices alone; a fourth has no say. Kinds without a
// normal slot or with fewer than three vertices give none, and findNormal() then changes nothing.
std::optional<QVPoint3d> QVGLFace::foundNormal() const
{
    if (_vertex.size() < 3 || _normal.empty())
        return std::nullopt;
    const QVPoint3d p0 = vertexOrOrigin(0), p1 = vertexOrOrigin(1), p2 = vertexOrOrigin(2);
    QVPoint3d normal =
        QVPoint3d::translatePointToOrigin(p2, p1).crossProduct(QVPoint3d::translatePointToOrigin(p0, p1));
    normal.normalize();
    return normal;
}

void QVGLFace::findNormal()
{
    if (const auto normal = foundNormal())
        _normal[0] = normal;
}

// Reports to the log and standard output whether the stored normal agrees with the computed one;
// the face is not changed.
void QVGLFace::testNormal() const
{
    const auto found = foundNormal();
    if (!found)
        return;
    const QVPoint3d normal = _normal[0].value_or(QVPoint3d());
    if (found->isEqualToPoint(normal)) {
        zqSystemLog(QStringLiteral("Normal OK"));
        return;
    }
    zqSystemLog(QStringLiteral("Not equal to found normal !!!!"));
    QVPoint3d::printPoint(normal);
    QVPoint3d::printPoint(*found);
}

void QVGLFace::normalizeNormal()
{
    if (!_normal.empty() && _normal[0])
        _normal[0]->normalize();
}

std::unique_ptr<QVGLFace> QVGLFace::reversedFace() const
{
    std::unique_ptr<QVGLFace> reversed = blank();
    reversed->setPointsToNull();
    const int n = numberOfVertices();
    // Corners 0, 1, 2, 3 become 3, 2, 1, 0. That turns the face round, so the normal is computed
    // anew instead of copied.
    for (int i = 0; i < n; ++i)
        reversed->_vertex[static_cast<size_t>(i)] = _vertex[static_cast<size_t>(n - 1 - i)];
    reversed->findNormal();
    return reversed;
}

namespace
{

// Empty slots stay empty under a transform.
template <typename Change> void eachPoint(std::vector<std::optional<QVPoint3d>> &points, Change change)
{
    for (auto &p : points)
        if (p)
            change(*p);
}

} // namespace

void QVGLFace::translateByX(double dx, double dy, double dz)
{
    // A shift does not alter directions, so the normals are left alone. flipZ() and rotateWorld()
    // do alter them and change both lists.
    eachPoint(_vertex, [&](QVPoint3d &p) { p.translateByX(dx, dy, dz); });
    setCachedCenterOfFace(std::nullopt);
}

void QVGLFace::scaleBy(double factor)
{
    eachPoint(_vertex, [&](QVPoint3d &p) { p.scale(factor); });
    setCachedCenterOfFace(std::nullopt);
}

void QVGLFace::flipZ()
{
    eachPoint(_vertex, [](QVPoint3d &p) { p.flipz(); });
    eachPoint(_normal, [](QVPoint3d &p) { p.flipz(); });
    setCachedCenterOfFace(std::nullopt);
}

void QVGLFace::rotateWorld()
{
    eachPoint(_vertex, [](QVPoint3d &p) { p.rotateWorld(); });
    eachPoint(_normal, [](QVPoint3d &p) { p.rotateWorld(); });
    setCachedCenterOfFace(std::nullopt);
}

void QVGLFace::printWithTitle(const char *title) const
{
    std::printf("------- %s -------\n", title);
    for (const auto &v : _vertex)
        QVPoint3d::printPoint(v.value_or(QVPoint3d()));
    for (const auto &n : _normal)
        QVPoint3d::printPoint(n.value_or(QVPoint3d()));
    std::printf("\n");
}

void QVGLFace::writeToVertexBuffer(QVGLVertexBuffer &buffer) const
{
    // A quad is written as two triangles that share the diagonal from corner 0 to corner 2, six
    // vertices in all. Faces with fewer than three vertices write nothing.
    static constexpr int kTriangle[] = {0, 1, 2}, kQuad[] = {0, 1, 2, 0, 2, 3};
    const int n = numberOfVertices();
    if (n < 3)
        return;
    for (const int i : n == 4 ? std::span<const int>(kQuad) : std::span<const int>(kTriangle)) {
        const QVPoint3d normal = normalAtIndex(i).value_or(QVPoint3d());
        const QVPoint3d vertex = vertexOrOrigin(i);
        // The normal is set ahead of each vertex, since the two reach the buffer in separate
        // calls.
        buffer.setCurrentNormalX(float(normal.x()), float(normal.y()), float(normal.z()));
        buffer.addVertexX(float(vertex.x()), float(vertex.y()), float(vertex.z()));
    }
}

// Subdivision

bool QVGLFace::checkSizeForLow(double, double) const
{
    // True means that no split is needed, so a kind that keeps this answer goes into the
    // subdivided list as one copy.
    return true;
}

std::pair<double, double> QVGLFace::edgeRange() const
{
    const int n = numberOfVertices();
    double shortest = 0, longest = 0;
    for (int i = 0; i < n; ++i) {
        // The remainder closes the outline: with three vertices the edges are 0-1, 1-2 and 2-0.
        // Without vertices the loop does not run and both lengths are 0.
        const double length = QVPoint3d::distancePoint(vertexOrOrigin(i), vertexOrOrigin((i + 1) % n));
        shortest = i == 0 ? length : std::min(shortest, length);
        longest = i == 0 ? length : std::max(longest, length);
    }
    return {shortest, longest};
}

// The points must not outnumber the vertex slots of blank(), as the index is not checked. The
// piece takes over this face's normal without computing it.
std::unique_ptr<QVGLFace> QVGLFace::pieceWith(std::initializer_list<QVPoint3d> points) const
{
    std::unique_ptr<QVGLFace> piece = blank();
    piece->setPointsToNull();
    size_t i = 0;
    for (const QVPoint3d &p : points)
        piece->_vertex[i++] = p;
    if (!_normal.empty())
        piece->_normal[0] = _normal[0];
    return piece;
}

std::unique_ptr<QVGLFace> QVGLFace::exactCopy() const
{
    std::unique_ptr<QVGLFace> copy = blank();
    copy->_vertex = _vertex;
    copy->_normal = _normal;
    return copy;
}

// Cuts at the middles of the edges, with the corners of each piece in the same turning direction
// as the face, so that the copied normal still fits. Other vertex counts give no pieces; for those
// checkSizeForLow() has to answer true, or subdivideInto() would add nothing for the face.
std::vector<std::unique_ptr<QVGLFace>> QVGLFace::splitInFour() const
{
    const auto mid = [](const QVPoint3d &a, const QVPoint3d &b) {
        return QVPoint3d::pointAtCenterOfPoint(a, b);
    };
    std::vector<std::unique_ptr<QVGLFace>> pieces;
    if (numberOfVertices() == 3) {
        const QVPoint3d p0 = vertexOrOrigin(0), p1 = vertexOrOrigin(1), p2 = vertexOrOrigin(2);
        const QVPoint3d m01 = mid(p0, p1), m12 = mid(p1, p2), m20 = mid(p2, p0);
        pieces.push_back(pieceWith({p0, m01, m20}));
        pieces.push_back(pieceWith({p1, m12, m01}));
        pieces.push_back(pieceWith({p2, m20, m12}));
        // The fourth triangle is the one in the middle, between the three edge middles.
        pieces.push_back(pieceWith({m01, m12, m20}));
    } else if (numberOfVertices() == 4) {
        const QVPoint3d p0 = vertexOrOrigin(0), p1 = vertexOrOrigin(1), p2 = vertexOrOrigin(2),
                        p3 = vertexOrOrigin(3);
        const QVPoint3d m01 = mid(p0, p1), m12 = mid(p1, p2), m23 = mid(p2, p3), m30 = mid(p3, p0);
        // The middle of two opposite edge middles is the average of the four corners: for (0, 0),
        // (4, 0), (4, 2), (0, 2) the edge middles (2, 0) and (2, 2) give (2, 1).
        const QVPoint3d c = mid(m01, m23);
        pieces.push_back(pieceWith({p0, m01, c, m30}));
        pieces.push_back(pieceWith({p1, m12, c, m01}));
        pieces.push_back(pieceWith({p2, m23, c, m12}));
        pieces.push_back(pieceWith({p3, m30, c, m23}));
    }
    return pieces;
}

void QVGLFace::subdivideInto(std::vector<std::unique_ptr<QVGLFace>> &list, double low, double high,
                             qint32 recursion, qint32 limit) const
{
    // The limit ends the splitting even when pieces are still too large. Starting at recursion 0,
    // a limit of 2 gives at most 16 faces.
    if (recursion < limit && !checkSizeForLow(low, high)) {
        for (const auto &piece : splitInFour())
            piece->subdivideInto(list, low, high, recursion + 1, limit);
        return;
    }
    // The list owns its faces, and a piece from the loop above is destroyed when that loop ends,
    // so a copy is stored.
    list.push_back(exactCopy());
}
