#include "foundation/QVGLFace.h"

#include "foundation/QVGLCubeSpace.h"
#include "foundation/QVGLFaceColor.h"
#include "foundation/QVGLQuadFace.h"
#include "foundation/QVGLTriangle.h"
#include "foundation/QVGLTriangleFace.h"
#include "foundation/QVGLVectorLine.h"
#include "foundation/ZQStringUtilities.h"

#include <algorithm>
#include <cmath>

QVGLFace::QVGLFace(int vertices, int normals) : _vertex(vertices), _normal(normals) {}

std::unique_ptr<QVGLFace> QVGLFace::faceWithString(const QString &text)
{
    // The kind is told by the text as given, before blanks are removed.
    std::unique_ptr<QVGLFace> face;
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
    QStringList pieces = compact.split(QLatin1Char(','));
    if (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast();
    if (!face->setupWithArray(pieces))
        return nullptr;
    return face;
}

std::unique_ptr<QVGLFace> QVGLFace::copy() const
{
    return faceWithString(stringValue());
}

std::optional<QVPoint3d> QVGLFace::vertexAtIndex(int index) const
{
    if (index < 0 || index >= numberOfVertices())
        return std::nullopt;
    return _vertex[static_cast<size_t>(index)];
}

void QVGLFace::setVertex(const std::optional<QVPoint3d> &point, int index)
{
    if (index >= 0 && index < numberOfVertices())
        _vertex[static_cast<size_t>(index)] = point;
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
}

namespace
{

QList<double> flatten(const std::vector<std::optional<QVPoint3d>> &points)
{
    QList<double> values;
    for (const auto &p : points) {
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

bool QVGLFace::isLargerThan(double distance) const
{
    QVGLCubeSpace box;
    addToCubeSpace(box);
    return box.isLargerThan(distance);
}

void QVGLFace::addToCubeSpace(QVGLCubeSpace &box) const
{
    for (const auto &v : _vertex)
        if (v)
            box.addPoint3d(*v);
}

void QVGLFace::findNormal()
{
    if (_vertex.size() < 3 || _normal.empty())
        return;
    const QVPoint3d p0 = _vertex[0].value_or(QVPoint3d()), p1 = _vertex[1].value_or(QVPoint3d()),
                    p2 = _vertex[2].value_or(QVPoint3d());
    QVPoint3d normal =
        QVPoint3d::translatePointToOrigin(p2, p1).crossProduct(QVPoint3d::translatePointToOrigin(p0, p1));
    normal.normalize();
    _normal[0] = normal;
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
    for (int i = 0; i < n; ++i)
        reversed->_vertex[static_cast<size_t>(i)] = _vertex[static_cast<size_t>(n - 1 - i)];
    reversed->findNormal();
    return reversed;
}

namespace
{

template <typename Change> void eachPoint(std::vector<std::optional<QVPoint3d>> &points, Change change)
{
    for (auto &p : points)
        if (p)
            change(*p);
}

} // namespace

void QVGLFace::translateByX(double dx, double dy, double dz)
{
    eachPoint(_vertex, [&](QVPoint3d &p) { p.translateByX(dx, dy, dz); });
}

void QVGLFace::scaleBy(double factor)
{
    eachPoint(_vertex, [&](QVPoint3d &p) { p.scale(factor); });
}

void QVGLFace::flipZ()
{
    eachPoint(_vertex, [](QVPoint3d &p) { p.flipz(); });
    eachPoint(_normal, [](QVPoint3d &p) { p.flipz(); });
}

void QVGLFace::rotateWorld()
{
    eachPoint(_vertex, [](QVPoint3d &p) { p.rotateWorld(); });
    eachPoint(_normal, [](QVPoint3d &p) { p.rotateWorld(); });
}
