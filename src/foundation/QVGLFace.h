// QVGLFace: one element of an imported 3-D model (a face, a line or a colour), kept in face
// shapes in its one-line text form. Concrete kinds fix the number of vertices and normals.
#pragma once

#include "foundation/QVPoint3d.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QVGLCubeSpace;

class QVGLFace
{
public:
    virtual ~QVGLFace() = default;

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

    // The text form that faceWithString reads back.
    QString stringValue() const;
    virtual void appendToMutableString(QString &text) const;
    // Reads the element from the comma-separated pieces of its text form.
    virtual bool setupWithArray(const QStringList &pieces);

    // Same vertex count, same normal count, every vertex within 0.001; normals are not compared.
    bool isEqualToFace(const QVGLFace &other) const;
    // The mean of the vertices; (0, 0, 0) for an element without vertices.
    QVPoint3d centerofFace() const;
    bool isLargerThan(double distance) const;
    void addToCubeSpace(QVGLCubeSpace &box) const;

    // Normal 0 from the first three vertices: (P2 − P1) × (P0 − P1), made unit length.
    void findNormal();
    void normalizeNormal();
    // A new element with the vertex order reversed and normal 0 found from the reversed vertices
    // (any other normals empty); none for the colour element.
    virtual std::unique_ptr<QVGLFace> reversedFace() const;

    void translateByX(double dx, double dy, double dz);
    void scaleBy(double factor);
    void flipZ();
    void rotateWorld();

protected:
    QVGLFace(int vertices, int normals);
    // The prefix of the text form, with its comma; empty for kinds that have none.
    virtual QString prefix() const = 0;
    // A new empty element of the same kind.
    virtual std::unique_ptr<QVGLFace> blank() const = 0;

    std::vector<std::optional<QVPoint3d>> _vertex;
    std::vector<std::optional<QVPoint3d>> _normal;
};
