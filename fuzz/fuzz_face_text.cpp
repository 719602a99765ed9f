// libFuzzer harness for the one-line text of a 3-D face element, as face shapes store it in
// plots ("glface"). Any text gives an element or none; an element's text holds no "nan" or
// "inf" and reads back to an equal element whose text is the same; the element's other
// operations take whatever was read.
//
// The face model sits in the lowest layer: this harness links only up to it and starts up itself.
// Links: fuzz_foundation
//
//   make fuzz
//   build/fuzz/fuzz_face_text -max_len=4096 -timeout=10 build/fuzz/face_text fuzz/corpus/face_text
#include "FuzzBasics.h"

#include "foundation/QVGLCubeSpace.h"
#include "foundation/QVGLFace.h"
#include "foundation/QVGLFaceColor.h"
#include "foundation/QVGLQuadFace.h"
#include "foundation/QVGLTriangle.h"
#include "foundation/QVGLTriangleFace.h"
#include "foundation/QVGLVertexBuffer.h"
#include "platform/TextEncoding.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

using FuzzSupport::failWith;

class CountingBuffer : public QVGLVertexBuffer
{
public:
    int calls = 0;
    void setCurrentNormalX(float, float, float) override { ++calls; }
    void addVertexX(float, float, float) override { ++calls; }
    void setCurrentColor(const std::array<float, 4> &) override { ++calls; }
};

// A triangle with vertex normals reads its vertices in single precision: moved far from where it
// was read, it comes back only to that precision and its text settles on the second writing.
// Every other kind comes back within 0.001, a colour within its six decimals.
void checkReadsBack(const QVGLFace &face, bool moved = false)
{
    const QString written = face.stringValue();
    if (written.contains(QLatin1String("nan"), Qt::CaseInsensitive) ||
        written.contains(QLatin1String("inf"), Qt::CaseInsensitive))
        failWith("the text holds a number that is not finite", written);
    const auto again = QVGLFace::faceWithString(written);
    if (!again || typeid(*again) != typeid(face))
        failWith("the written text did not read back", written);
    const QString second = again->stringValue();
    const auto third = QVGLFace::faceWithString(second);
    if (!third || third->stringValue() != second)
        failWith("the text changed when read a second time", second);
    if (moved && dynamic_cast<const QVGLTriangle *>(&face))
        return;
    if (!again->isEqualToFace(face))
        failWith("the written text read back another element", written);
    // Like every number of a plot, a value just below zero is written "-0.000000" and reads back
    // as 0; otherwise the text is the same.
    QString unsigned_ = written;
    unsigned_.replace(QLatin1String("-0.000000"), QLatin1String("0.000000"));
    if (second != written && second != unsigned_)
        failWith("the written text changed when read again", written);
    if (const auto *colour = dynamic_cast<const QVGLFaceColor *>(&face)) {
        const auto *read = static_cast<const QVGLFaceColor *>(again.get());
        for (int i = 0; i < 4; ++i) {
            const double a = colour->mcolorAtIndex(i), b = read->mcolorAtIndex(i);
            if (std::fabs(a - b) > 5e-7 + std::fabs(a) * 1e-6)
                failWith("the colour read back another colour", written);
        }
    }
}

// Everything else an element does, on a copy: none may fault on what was read.
void exercise(const QVGLFace &face)
{
    auto copy = face.copy();
    if (!copy)
        failWith("the element did not copy", face.stringValue());
    QVGLCubeSpace box;
    copy->addToCubeSpace(box);
    box.isLargerThan(1);
    box.farthestCornerToPoint(QVPoint3d());
    copy->cachedCenterofFace();
    copy->vertexPoints();
    copy->vertices();
    copy->normals();
    copy->isLargerThan(1);
    CountingBuffer buffer;
    copy->writeToVertexBuffer(buffer);
    if (auto reversed = copy->reversedFace())
        checkReadsBack(*reversed);
    copy->findNormal();
    copy->normalizeNormal();
    copy->testNormal();
    copy->printFace();
    box.dprint();
    copy->rotateWorld();
    copy->flipZ();
    copy->translateByX(1, 2, 3);
    copy->scaleBy(0.5);
    copy->cachedCenterofFace();
    checkReadsBack(*copy, true);
    // Subdivision stays small: two levels at most.
    std::vector<std::unique_ptr<QVGLFace>> pieces;
    if (const auto *triangle = dynamic_cast<const QVGLTriangleFace *>(copy.get()))
        triangle->addToMutableArray(pieces, 0, 0, 0, 2);
    else if (const auto *quad = dynamic_cast<const QVGLQuadFace *>(copy.get()))
        quad->addToMutableArray(pieces, 0, 0, 0, 2);
    for (const auto &piece : pieces)
        checkReadsBack(*piece);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initializeCore(argc, argv);
    // The diagnostic printing goes to standard output; libFuzzer reports on standard error.
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = TextEncoding::decodeUtf8OrMacRoman(FuzzSupport::bytesOf(data, size));
    if (const auto face = QVGLFace::faceWithString(text)) {
        checkReadsBack(*face);
        exercise(*face);
    }
    return 0;
}
