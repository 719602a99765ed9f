// QVImage: a picture placed on a plot. The frame (location, size) is where the picture is drawn;
// the source rectangle crops it (zero = the whole picture); the fill alpha is its opacity and the
// draw-fill flag shows or hides it. The stroke is never drawn.
#pragma once

#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

#include <QByteArray>
#include <QImage>
#include <QStringList>

class QVImage : public QVShape, public QVAlternateImageRole
{
public:
    // One word in both forms unless named apart: the opacity, the crop rectangle and the
    // picture's size; the picture is <img_data> (with its type) or <pdf> in XML, "img" or
    // "jpeg_data" in the archive.
    static inline const QString AlphaKey = QStringLiteral("img_alpha");
    static inline const QString SourceXKey = QStringLiteral("srect_x");
    static inline const QString SourceYKey = QStringLiteral("srect_y");
    static inline const QString SourceWidthKey = QStringLiteral("srect_w");
    static inline const QString SourceHeightKey = QStringLiteral("srect_h");
    static inline const QString ImageWidthKey = QStringLiteral("img_size_w");
    static inline const QString ImageHeightKey = QStringLiteral("img_size_h");
    static inline const QString ImageDataTag = QStringLiteral("img_data");
    static inline const QString ImageDataTypeTag = QStringLiteral("img_data_type");
    static inline const QString PDFTag = QStringLiteral("pdf");
    static inline const QString JPEGFormatKey = QStringLiteral("jpeg_format");
    static inline const QString JPEGDataKey = QStringLiteral("jpeg_data");
    static inline const QString ImageKey = QStringLiteral("img");

    // The property keys of the picture's scale and crop.
    static inline const QString ScaleWidthProperty = QStringLiteral("scale_w");
    static inline const QString ScaleHeightProperty = QStringLiteral("scale_h");
    static inline const QString CropLeftProperty = QStringLiteral("crop_l");
    static inline const QString CropRightProperty = QStringLiteral("crop_r");
    static inline const QString CropTopProperty = QStringLiteral("crop_t");
    static inline const QString CropBottomProperty = QStringLiteral("crop_b");

    // Cache modes of the picture's rendering cache.
    static constexpr int DefaultCacheMode = 0;
    static constexpr int NeverCacheMode = 3;

    static inline const QString ClassName = QStringLiteral("QVImage");

    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;
    void init() override;

    // A picture file as a new image at the picture's natural size, uncropped, not yet in a
    // layer: what dropping, pasting or importing a file makes. None for a file that is not a
    // readable picture, and, after telling the user, for an EPS file. A file that is not read
    // at all (no regular file, over MaximumPictureFileBytes, a read error) or a picture over
    // MaximumPicturePixels gives its reason; a file read that holds no picture leaves reason as
    // it was.
    static std::shared_ptr<QVImage> imageWithContentsOfFile(const QString &path, QString *reason = nullptr);
    // The file extensions (lower case) of readable pictures: bitmaps and PDF.
    static QStringList readableFileExtensions();

    // A bitmap picture or a PDF page.
    bool hasPicture() const { return _image.has_value() || _pdf != nullptr; }
    // A stored picture that is not shown: over MaximumPicturePixels or the plot's picture budget,
    // or no picture the program decodes. It draws nothing (the frame stays empty), and its bytes,
    // size and crop are written back as they were read, in either form.
    bool hasPictureNotShown() const { return _stored.has_value() && !hasPicture(); }
    // The reason given for bytes that hold no picture the program decodes.
    static inline const QString NoPictureReason = QStringLiteral("it is not a picture that can be read");
    // Why the stored picture is not shown, as a clause; empty when it is or there is none.
    QString notShownReason() const { return hasPictureNotShown() ? _notShownReason : QString(); }
    // The decoded bitmap this image holds, in bytes as the plot's picture budget counts them.
    qint64 decodedBytes() const;
    // The bitmap picture, one pixel per point; none for a PDF picture or without a picture.
    const std::optional<QImage> &image() const { return _image; }
    // Replaces the picture with a bitmap (or none): drops the encoded bytes and the screen
    // bitmap and sets the cache mode for the document's zoom.
    void setImage(const std::optional<QImage> &image);
    // PNG, JPEG, TIFF or PDF bytes; none when the bytes are not a picture (EPS is not read),
    // and none, with readPicture's reason, for a bitmap over MaximumPicturePixels.
    void setImageWithData(const QByteArray &data, QString *reason = nullptr);
    // A PDF picture: its first page, kept as PDF bytes and rendered when drawn. No picture
    // when the page cannot be read.
    void setPDFData(const QByteArray &data);
    bool hasPDFRep() const { return _pdf != nullptr; }
    std::optional<QByteArray> pdfData() const;
    // Renderings of a page never pass this many pixels, whatever page size a file gives.
    static constexpr double MaxRenderPixels = 16.0 * 1024 * 1024;
    // True for an EPS file (by extension or content); such pictures are not rendered.
    static bool isEPSFile(const QString &path);
    // Alerts the user and answers true for an EPS file; importers call it before loading.
    static bool refuseEPSFile(const QString &path);
    // False, and nothing changed, when the file is not a readable picture or is EPS, with the
    // reason of imageWithContentsOfFile; a replacement registers its undo.
    bool replaceImageWithImageFromFile(const QString &path, QString *reason = nullptr);
    void setSizeFromImage();
    // The picture's size in points; zero without a picture. A picture not shown has the size its
    // header or the file gives.
    QSizeF imageSize() const;

    // The screen bitmap of a PDF picture: the page at one pixel per point (capped), drawn on
    // the screen unless the document draws PDF pictures at full quality.
    const std::optional<QImage> &altImage() const { return _altImage; }
    void setAltImage(const std::optional<QImage> &image) { _altImage = image; }
    void createAltImage();
    // After the full-quality setting changed: drops or builds the screen bitmap.
    void updateAltImage() override;

    // Encoded picture: PNG or JPEG, cached unless "disable_imagedata_cache" is on.
    QByteArray imageData(bool png) const;
    std::optional<QByteArray> cachedImageDataPNGFormat(bool png) const;
    void setCachedImageData(const QByteArray &data, bool isPNG) const;

    // The cache mode of the page rendering used when a PDF picture is drawn from its page:
    // never-cache above zoom 2 and for every rotated image. The layers' image operations call
    // these three (and updateAltImage).
    int imageCacheMode() const { return _cacheMode; }
    void setupCachingForZoom(double zoom);
    void setImageCacheMode(int mode);
    // Drops the cached page rendering of an unrotated image.
    void recacheImage();

    // Cropping and scaling (picture points, y up from the picture's lower-left corner).
    bool isNotCropped() const { return _srcRect.isNull(); }
    QRectF sourceRect() const { return _srcRect; }
    QRectF getSourceRect();
    void setSourceRectToImageSize();
    void setSourceRect(const QRectF &rect);
    void replaceSourceRect(const QRectF &rect, int how);
    void resetCropping();
    QString widthPercentString() const;
    QString heightPercentString() const;
    QString cropLeftString() const;
    QString cropRightString() const;
    QString cropTopString() const;
    QString cropBottomString() const;

    void setWithShape(const QVShape &shape) override;
    void setContainer(QVShapeContainer *container) override;
    void setRotation(double degrees) override;
    void flip(bool flag) override;
    void createPath() override;
    bool addToPath(BezierPath &) const override { return false; }
    QList<std::shared_ptr<QVShape>> convertPathToShapes() override { return {}; }
    QRectF constrainRect(const QRectF &rect, bool constrain, int how) const override;
    // Handles resize the frame, or crop an unrotated picture in the document's reshape mode;
    // dragging the body with the constrain modifier pans the picture inside an unrotated frame.
    void mouseDragged(const QPointF &point, bool constrain, QVShapeView *view) override;

    QVariant getObjectForKey(const QString &key) const override;
    bool setObject(const QVariant &value, const QString &key) override;
    void addToInspectableProperties(QVShapeSelectionProperties &properties, bool multiple) override;

    void initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container) override;
    ZQXMLObjectPtr xmlObject() const override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    // False after a stored picture that could not be decoded, so that readers skip the shape.
    bool isNotEmptyObject() const override { return !_unreadable; }

    void draw(QPainter &painter) override;
    void drawLighter(QPainter &painter, float lightness) override;

private:
    // Frame-to-picture ratios; 1 where the picture or source extent is zero.
    double widthRatio() const;
    double heightRatio() const;
    double opacity() const;
    // False when the picture could not be rendered for the painter.
    bool drawPicture(QPainter &painter, double opacity, bool applyCrop);
    double documentZoom() const;
    bool fullPDFQuality() const;
    void pictureChanged();
    // Shares another image's picture, encoding and screen bitmap.
    void takePictureFrom(const QVImage &other);
    // Undo and redo of a replaced picture.
    void restorePicture(const std::shared_ptr<const QVImage> &picture);
    // Stored bytes, as read from either form or a file: decoded within the budget in force, PNG or
    // JPEG bytes kept to be written back as they are; else kept as a picture not shown, its size
    // from its header or else storedSize, and why in reason (when it says more than that the
    // bytes are no picture).
    void setStoredPicture(const QByteArray &bytes, QSizeF storedSize, QString *reason = nullptr);
    // The one read of a picture file, refused from its size over MaximumPictureFileBytes.
    bool loadPictureFromFile(const QString &path, QString *reason);
    // The page at scale pixels per point (fewer when capped); a null image without a page.
    QImage renderPage(double scale) const;
    // What to draw: the screen bitmap on the screen, else the bitmap or a rendering of the
    // page fine enough for the painter's device.
    QImage pictureForPainter(const QPainter &painter, const QRectF &source) const;

    struct PDFPage;
    std::optional<QImage> _image;
    // Shared by copies: the page never changes.
    std::shared_ptr<const PDFPage> _pdf;
    std::optional<QImage> _altImage;
    // The last rendering of the page for a printer or full-quality drawing, and its scale.
    mutable std::optional<QImage> _pageRendering;
    mutable double _pageRenderingScale = 0;
    QSizeF _pictureSize{0, 0}; // in points; a rendering may have fewer pixels
    mutable std::optional<QByteArray> _cachedData;
    mutable bool _cacheIsPng = false;
    QRectF _srcRect;
    // The picture's bytes as read (PNG or JPEG, or any bytes of a picture not shown), written
    // back as they are in place of a new encoding; none once the picture is replaced.
    std::optional<QByteArray> _stored;
    QString _notShownReason;
    int _cacheMode = DefaultCacheMode;
    bool _unreadable = false;
};
