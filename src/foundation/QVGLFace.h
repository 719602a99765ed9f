// QVGLFace: one element of an imported 3-D model (a face, a line or a colour), kept in face
// shapes in its one-line text form. Concrete kinds fix the number of vertices and normals.
#pragma once

#include "foundation/QVPoint3d.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QVGLCubeSpace;
class QVGLVertexBuffer;

class QVGLFace
{
public:
    virtual ~QVGLFace() = default;
    // Elements are copied through their text (copy()); each keeps its own lock.
    QVGLFace(const QVGLFace &) = delete;
    QVGLFace &operator=(const QVGLFace &) = delete;

    // The kind named by the text's prefix ("TF," triangle face, "QF," quad face, "FC," colour,
    // "VL," vector line, anything else a triangle with vertex normals); none when the text does
    // not hold exactly the numbers of that kind.
    static std::unique_ptr<QVGLFace> faceWithString(const QString &text);
    // A new element of the same kind through the text form.
    std::unique_ptr<QVGLFace> copy() const;

    // Vertices and normals; an empty slot or an index outside the kind answers none.
    int numberOfVertices() const { return static_cast<int>(_vertex.size()); }
    std::optional<QVPoint3d> vertexAtIndex(int index) const;
    void setVertex(const std::optional<QVPoint3d> &point, int index);
    virtual int numberOfNormals() const { return static_cast<int>(_normal.size()); }
    virtual std::optional<QVPoint3d> normalAtIndex(int index) const;
    virtual void setNormal(const std::optional<QVPoint3d> &point, int index);
    void setPointsToNull();
    // x, y, z of each vertex (normal) in order.
    QList<double> vertices() const;
    QList<double> normals() const;
    // The vertex points in order (an empty slot as (0, 0, 0)); none for an element without
    // vertices.
    std::optional<QList<QVPoint3d>> vertexPoints() const;

    // The text form that faceWithString reads back.
    QString stringValue() const;
    virtual void appendToMutableString(QString &text) const;
    // Reads the element from the comma-separated pieces of its text form.
    virtual bool setupWithArray(const QStringList &pieces);

    // Same vertex count, same normal count, every vertex within 0.001; normals are not compared.
    bool isEqualToFace(const QVGLFace &other) const;
    // The mean of the vertices; (0, 0, 0) for an element without vertices.
    QVPoint3d centerofFace() const;
    // The centre remembered from the first call until a transform or a vertex changes it.
    QVPoint3d cachedCenterofFace() const;
    void setCachedCenterOfFace(const std::optional<QVPoint3d> &center);
    bool isLargerThan(double distance) const;
    void addToCubeSpace(QVGLCubeSpace &box) const;

    // Normal 0 from the first three vertices: (P2 − P1) × (P0 − P1), made unit length.
    void findNormal();
    void normalizeNormal();
    // Logs whether normal 0 agrees with the one findNormal would give, within 0.001; when not,
    // prints both.
    void testNormal() const;
    // A new element with the vertex order reversed and normal 0 found from the reversed vertices
    // (any other normals empty); none for the colour element.
    virtual std::unique_ptr<QVGLFace> reversedFace() const;

    void translateByX(double dx, double dy, double dz);
    void scaleBy(double factor);
    void flipZ();
    void rotateWorld();

    // Prints the element to standard output for diagnosis; only the faces and the line do.
    virtual void printFace() const {}
    // Sends vertices 0, 1, 2 (and 0, 2, 3 for a quadrilateral), each after its normal; an
    // element of fewer than three vertices sends nothing.
    virtual void writeToVertexBuffer(QVGLVertexBuffer &buffer) const;

protected:
    QVGLFace(int vertices, int normals);
    // Normal 0 as findNormal would set it; none without three vertices and a normal slot.
    std::optional<QVPoint3d> foundNormal() const;
    // The title line, the vertices, the normals and an empty line.
    void printWithTitle(const char *title) const;

    // Subdivision of the faces with one normal: split into four until checkSizeForLow holds or
    // the depth reaches the limit, appending the pieces (or a copy of the element) to the list.
    void subdivideInto(std::vector<std::unique_ptr<QVGLFace>> &list, double low, double high,
                       qint32 recursion, qint32 limit) const;
    virtual bool checkSizeForLow(double low, double high) const;
    // The shortest and the longest edge, vertex to vertex around the element.
    std::pair<double, double> edgeRange() const;
    // The four pieces of a split, each with this element's normal 0.
    std::vector<std::unique_ptr<QVGLFace>> splitInFour() const;
    std::unique_ptr<QVGLFace> pieceWith(std::initializer_list<QVPoint3d> points) const;
    // A copy with every coordinate as it stands (not through the text).
    std::unique_ptr<QVGLFace> exactCopy() const;
    QVPoint3d vertexOrOrigin(int index) const
    {
        return _vertex[static_cast<size_t>(index)].value_or(QVPoint3d());
    }
    // The prefix of the text form, with its comma; empty for kinds that have none.
    virtual QString prefix() const = 0;
    // A new empty element of the same kind.
    virtual std::unique_ptr<QVGLFace> blank() const = 0;

    std::vector<std::optional<QVPoint3d>> _vertex;
    std::vector<std::optional<QVPoint3d>> _normal;

private:
    mutable std::mutex _centerLock;
    mutable std::optional<QVPoint3d> _cachedcenter;
};
