// The two generator entry points a desktop's file-preview service calls: a preview draws the
// whole plot on a white page of the document's size; a thumbnail is only the preview image the
// application stored in the file, read without loading the plot. Both always return 0 and
// leave what happened in the request.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// What the caller asks for: a bitmap (written as PNG) or a vector page (PDF).
typedef enum QVPreviewOutputKind { QVPreviewBitmap = 0, QVPreviewVector = 1 } QVPreviewOutputKind;

typedef struct QVPreviewRequest {
    QVPreviewOutputKind kind;
    // Filled by the generator: the output's size (pixels of a bitmap, points of a page),
    // whether anything was drawn, the PNG or PDF bytes (owned by the request, freed by
    // QVPreviewRequestClear) and why nothing was drawn when it was a failure.
    int width;
    int height;
    int drawn;
    unsigned char *data;
    size_t length;
    char failure[512];
} QVPreviewRequest;

// An empty request of that kind; Clear frees its output and empties it again.
void QVPreviewRequestInit(QVPreviewRequest *request, QVPreviewOutputKind kind);
void QVPreviewRequestClear(QVPreviewRequest *request);

// The plot types a request may name.
#define QV_BINARY_PLOT_CONTENT_TYPE "com.brisolde.qvplot"
#define QV_XML_PLOT_CONTENT_TYPE "com.brisolde.qvxplot"
#define QV_SHORT_XML_PLOT_CONTENT_TYPE "com.brisolde.qvx"

// The url is a local path or a file URL; the content type is one of the three above. Options are not read;
// the thumbnail's maximum size is not consulted (the stored image comes at its own size).
int GeneratePreviewForURL(void *thisInterface, QVPreviewRequest *preview, const char *url,
                          const char *contentTypeUTI, const void *options);
int GenerateThumbnailForURL(void *thisInterface, QVPreviewRequest *thumbnail, const char *url,
                            const char *contentTypeUTI, const void *options, double maxWidth,
                            double maxHeight);
// A running generation is never interrupted.
void CancelPreviewGeneration(void *thisInterface, QVPreviewRequest *preview);
void CancelThumbnailGeneration(void *thisInterface, QVPreviewRequest *thumbnail);

#ifdef __cplusplus
}

// The most the generator reads whole of a plot: a plot it previews, and a binary plot it looks
// through for its stored image (an XML plot is scanned only as far as its image). A file
// manager runs the generator unasked on every plot it shows: a larger file is refused from its
// size, at once.
namespace QVPreviewLimits
{
constexpr long long MaxWholePlotBytes = 256LL << 20;
// The largest preview image a thumbnail takes from a plot. What the program stores (a JPEG, or a
// page's PDF) is far smaller: a larger one is refused from its length, before it is held or
// decoded (an XML plot's Base64 text is bounded by the length of that many bytes in it).
constexpr long long MaxStoredPreviewBytes = 16LL << 20;
// The decoded pictures a preview reads a plot with (the program's own budget is 1 GiB): a picture
// over it is not decoded and its frame drawn empty, so that a plot of large pictures costs a
// file manager little.
constexpr long long MaxPictureBytes = 128LL << 20;
long long maxStoredPreviewBytes();
// Tests lower it too; 0 restores it.
void setMaxStoredPreviewBytesForTesting(long long bytes);
long long maxWholePlotBytes();
// Tests lower it, so that they need not write files of hundreds of megabytes; 0 restores it
// (the shared test main does).
void setMaxWholePlotBytesForTesting(long long bytes);
} // namespace QVPreviewLimits
#endif
