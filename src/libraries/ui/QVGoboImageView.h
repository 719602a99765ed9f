// QVGoboImageView: the gobo window's image well. It shows the selected gobo's image, takes one
// dropped image file or image for it (when its controller allows), and drags the image out as
// PNG data with the file "template.png", written into a private temporary folder so that a file
// manager copies it into the drop folder.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>

class QMimeData;
class QTemporaryDir;
class QVGoboLibraryEditController;

class QVGoboImageView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString PromisedFileName = QStringLiteral("template.png");
    // The side of the square every gobo is shown in.
    static constexpr int ImageSide = 216;

    explicit QVGoboImageView(QWidget *parent = nullptr);
    ~QVGoboImageView() override;

    QVGoboLibraryEditController *controller() const { return _goboeditcontroller; }
    void setController(QVGoboLibraryEditController *controller) { _goboeditcontroller = controller; }

    const QImage &image() const { return _image; }
    // A null image shows an empty well.
    void setImage(const QImage &image);

    // Writes the image as PNG to "template.png" in the folder, replacing a file of that name;
    // answers that name, or nothing when there is no image or the file cannot be written.
    QStringList namesOfPromisedFilesDroppedAtDestination(const QString &folder) const;
    // The image as PNG; empty without one.
    QByteArray bitmapDataPromisedForDrag() const;

    // What a drop of this data would do: true when the well takes it.
    bool canTakeDrop(const QMimeData *data) const;
    // Hands the dropped file or image to the controller; false when refused.
    bool takeDrop(const QMimeData *data, bool fromThisView);
    // The drag data of the image: PNG bytes and the URL of the written "template.png".
    QMimeData *dragData() const;

    QSize sizeHint() const override { return QSize(ImageSide, ImageSide); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QVGoboLibraryEditController *_goboeditcontroller = nullptr;
    QImage _image;
    // Where the dragged-out file is written; made on the first drag.
    mutable std::unique_ptr<QTemporaryDir> _dragFolder;
};
