/*
 * Draws a symbol, magnified and turned, over an optional tracing image, and lets the mouse add
 * points or drag the selected one. The y axis runs upwards: painting flips the painter, and
 * viewPoint flips mouse positions to match. Magnification, fill and image scale are read from
 * their controls at each use, while the rotation is kept here and written to its controls. New
 * points go to the owner's symbol with its undo manager; a drag changes the selected point in
 * place, between a notification before the first change and one at the end.
 */
#include "libraries/ui/QVSymbolPreviewView.h"

#include "libraries/QVMutableSymbol.h"
#include "libraries/QVSymbolEditorOwner.h"
#include "platform/BoundedRead.h"
#include "platform/Geometry.h"
#include "platform/NotificationCenter.h"
#include "platform/PainterStateGuard.h"
#include "platform/PdfPage.h"
#include "platform/PictureDecoding.h"
#include "platform/Strings.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImageReader>
#include <QMimeData>
#include <QMouseEvent>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolTip>
#include <QTransform>

#include <cmath>

QVSymbolPreviewView::QVSymbolPreviewView(QWidget *parent) : QWidget(parent)
{
    setFixedSize(ViewSize);
    // Qt leaves the background uncleared, so drawRect must cover the whole view; it starts with a
    // white fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Brings move events without a pressed button, which the cursor change over the selected point
    // needs.
    setMouseTracking(true);
    setAcceptDrops(true);
    setCursor(Qt::CrossCursor);
    setToolTip(Strings::localized(QStringLiteral("Click to add a point")));
}

QVSymbolPreviewView::~QVSymbolPreviewView() = default;

void QVSymbolPreviewView::setSlider(QAbstractSlider *control)
{
    slider = control;
}

void QVSymbolPreviewView::setRotateField(QDoubleSpinBox *field)
{
    rotateField = field;
}

void QVSymbolPreviewView::setMagnify(QDoubleSpinBox *field)
{
    magnify = field;
}

void QVSymbolPreviewView::setFillBox(QAbstractButton *box)
{
    fillBox = box;
}

void QVSymbolPreviewView::setScaleBackgroundField(QDoubleSpinBox *field)
{
    _scaleBackgroundField = field;
}

void QVSymbolPreviewView::awakeFromNib()
{
    // At 90 degrees the symbol is drawn unturned. Call this after the slider and field are set,
    // since setRotation writes only to controls it already has.
    setRotation(90);
}

// Stores the angle without a repaint; Rotate adds that. For 22.5 the slider shows 23, while the
// stored angle, which the drawing uses, stays 22.5.
void QVSymbolPreviewView::setRotation(float degrees)
{
    _rotation = degrees;
    // The controls show the rotation without answering it back (the slider would round it).
    if (slider) {
        const QSignalBlocker blocker(slider);
        slider->setValue(int(std::lround(degrees)));
    }
    if (rotateField) {
        const QSignalBlocker blocker(rotateField);
        rotateField->setValue(degrees);
    }
}

float QVSymbolPreviewView::magnification() const
{
    // Without the control the symbol is shown at its own size. The control may give 0, so code
    // that divides by the result checks it first.
    return magnify ? float(magnify->value()) : 1.0f;
}

bool QVSymbolPreviewView::fillsSymbol() const
{
    return fillBox && fillBox->isChecked();
}

void QVSymbolPreviewView::Rotate(double degrees)
{
    setRotation(float(degrees));
    update();
}

void QVSymbolPreviewView::magnifyChange()
{
    // No value is passed on, as the repaint reads the control again. The fill and background scale
    // changes work the same way.
    update();
}

void QVSymbolPreviewView::fillBoxChange()
{
    update();
}

void QVSymbolPreviewView::backgroundScaleChange()
{
    update();
}

void QVSymbolPreviewView::setSymbol(const QVSymbolPtr &symbol)
{
    // The selected point is not touched here; setSelectedPoint sets it separately.
    _symbol = symbol;
    update();
}

void QVSymbolPreviewView::setSelectedPoint(const QVSymbolPointPtr &point)
{
    // Shared with its holder, not copied, so that a drag changes the symbol's own point.
    _selectedpoint = point;
    // The marker may have moved under the mouse, or away from it, without a mouse event.
    resetCursorRects();
    update();
}

QRectF QVSymbolPreviewView::selectedPointRect() const
{
    if (!_selectedpoint)
        return QRectF();
    const double m = magnification();
    // Must place the point just as drawRect places the symbol, or the marker would miss it: turn,
    // magnify, then move to the centre. At rotation 90 the angle is 360, no turn, so with
    // magnification 2 the point (3, 4) lands 6 right of the centre and 8 above it.
    const QTransform drawing = QVSymbol::rotationTransform(450 - _rotation) * QTransform::fromScale(m, m) *
                               QTransform::fromTranslate(_centerPoint.x(), _centerPoint.y());
    const QPointF p = drawing.map(QPointF(_selectedpoint->xFloatValue(), _selectedpoint->yFloatValue()));
    return QRectF(p.x() - SelectedPointRadius, p.y() - SelectedPointRadius, 2 * SelectedPointRadius,
                  2 * SelectedPointRadius);
}

void QVSymbolPreviewView::drawSelectedPoint(QPainter &painter) const
{
    if (_selectedpoint)
        painter.fillRect(selectedPointRect(), Qt::red);
}

void QVSymbolPreviewView::setBackgroundImage(const std::optional<QImage> &image)
{
    // A null image counts as none, so the drawing code need not test for it.
    _backgroundImage = image && !image->isNull() ? image : std::nullopt;
    update();
}

double QVSymbolPreviewView::backgroundScale() const
{
    // The field holds a percentage: 50 gives 0.5, and without a field the image keeps its size.
    return (_scaleBackgroundField ? _scaleBackgroundField->value() : 100.0) / 100.0;
}

QRectF QVSymbolPreviewView::backgroundBounds() const
{
    if (!_backgroundImage)
        return QRectF();
    // The image grows with the symbol but does not turn with it. At magnification 2 and 50 percent
    // the factor is 1, so an image of 200 by 100 takes up 200 by 100 around the background centre.
    const double factor = magnification() * backgroundScale();
    const double w = factor * _backgroundImage->width(), h = factor * _backgroundImage->height();
    return QRectF(BackgroundCenter.x() - w / 2, BackgroundCenter.y() - h / 2, w, h);
}

bool QVSymbolPreviewView::addBackgroundFromPasteboard(const QMimeData *data)
{
    if (!data)
        return false;
    QStringList files;
    // Web addresses are passed over; only local files are tried.
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    if (!files.isEmpty()) {
        const QList<QByteArray> readable = QImageReader::supportedImageFormats();
        for (const QString &file : files) {
            // Goes by the suffix, in lower case as the format list has it, before a file is
            // opened.
            if (!readable.contains(QFileInfo(file).suffix().toLower().toLatin1()))
                continue;
            const std::unique_ptr<QFile> opened = openRegularFile(file, nullptr);
            if (!opened)
                continue;
            // The reader does not own the file, so opened has to outlive it.
            QImageReader reader(opened.get(), QFileInfo(file).suffix().toLower().toLatin1());
            const QImage image = readPicture(reader);
            // The first picture that can be read wins, and later files are not looked at.
            if (!image.isNull()) {
                setBackgroundImage(image);
                return true;
            }
        }
        // Once there are local files the image data is not tried, even if none of them could be
        // read.
        return false;
    }
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull()) {
            setBackgroundImage(image);
            return true;
        }
    }
    return false;
}

QByteArray QVSymbolPreviewView::pdfData()
{
    const double h = height();
    // Gives an empty array when the page cannot be made.
    return pdfPage(QSizeF(width(), h), [&](QPainter &painter, QString *) {
               painter.setRenderHint(QPainter::Antialiasing);
               // The same flip as in paintEvent, since drawRect expects y to run upwards.
               painter.translate(0, h);
               painter.scale(1, -1);
               // The editing aids (background, selected point, cross-hair) stay out of the copy.
               const QScopedValueRollback<bool> copying(_copying, true);
               drawRect(painter, QRectF(0, 0, width(), h));
               return true;
           }).value_or(QByteArray());
}

void QVSymbolPreviewView::copyPDFtoClipboard()
{
    auto *data = new QMimeData;
    data->setData(PDFPasteboardType, pdfData());
    QGuiApplication::clipboard()->setMimeData(data);
}

// The painter must already have its y axis turned upwards, as both callers arrange. What is drawn
// later covers what came before: marker, image, symbol, then the cross-hair.
void QVSymbolPreviewView::drawRect(QPainter &painter, const QRectF &rect)
{
    if (!_copying) {
        painter.fillRect(rect, Qt::white);
        // Before the image and the symbol, which cover it where they overlap.
        drawSelectedPoint(painter);
    }
    if (_backgroundImage) {
        // The image's rows run downwards: turn it over within its rectangle.
        const QRectF bounds = backgroundBounds();
        const PainterStateGuard saved(painter);
        // The new origin is the upper left corner, from where y runs down: with bounds from 100 to
        // 300 the first row lies at 300 and the last at 100. The guard keeps this flip from the
        // symbol drawn next.
        painter.translate(minX(bounds), maxY(bounds));
        painter.scale(1, -1);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, bounds.width(), bounds.height()), *_backgroundImage);
    }
    if (_symbol) {
        const BezierPath path = _symbol->pathAtPoint(_centerPoint, _rotation, magnification(), false);
        // Filled before the outline is stroked, so the fill does not cover the inner half of the
        // line.
        if (fillsSymbol())
            painter.fillPath(path.toQPainterPath(), palette().color(QPalette::Highlight));
        painter.strokePath(path.toQPainterPath(), path.toQPen(Qt::black));
    }
    if (!_copying) {
        const QPointF c = _centerPoint;
        painter.setPen(QPen(QColor::fromRgbF(0.25, 0.25, 0.25, 0.5), 1));
        // Each line runs from 0 to twice the centre's coordinate, so the centre lies at its
        // middle.
        painter.drawLine(QPointF(c.x(), 2 * c.y()), QPointF(c.x(), 0));
        painter.drawLine(QPointF(0, c.y()), QPointF(2 * c.x(), c.y()));
    }
}

QPointF QVSymbolPreviewView::symbolVector(QPointF viewVector) const
{
    // Undoes the magnification and the turn of the drawing: the angles 450 - r and r - 90 add up
    // to a full circle. It takes a distance, not a position, so callers subtract the centre or the
    // last mouse point first. The magnification must not be 0.
    return QVSymbol::rotationTransform(_rotation - 90).map(viewVector / magnification());
}

UndoManager *QVSymbolPreviewView::undoManager() const
{
    return _owner ? _owner->undoManager() : nullptr;
}

void QVSymbolPreviewView::mouseDown(QPointF point)
{
    // The marker is tested first, so a press on it starts a drag instead of adding a point.
    if (_selectedpoint && pointInRect(point, selectedPointRect())) {
        _anchorpoint = point;
        _isdragging = true;
        // Posted before any coordinate changes, while the earlier points can still be recorded.
        NotificationCenter::defaultCenter().post(QVMutableSymbol::SymbolWillChangeNotification, this);
        return;
    }
    const std::shared_ptr<QVMutableSymbol> edited = _owner ? _owner->symbol() : nullptr;
    // Without a magnification there is no symbol point under the mouse.
    if (!edited || !(magnification() > 0))
        return;
    // With the centre at (150, 150), rotation 90 and magnification 2, a click at (170, 140) gives
    // the symbol point (10, -5).
    const QPointF at = symbolVector(point - _centerPoint);
    // Index -1 appends, so the new line continues from the last point.
    edited->addPoint(QVSymbolPoint::symbolPointWithX(at.x(), at.y(), QVSymbolPoint::LineTo), -1,
                     undoManager());
    NotificationCenter::defaultCenter().post(QVMutableSymbol::SymbolChangedNotification, this);
}

void QVSymbolPreviewView::mouseDragged(QPointF point)
{
    if (!_isdragging || !_selectedpoint || !(magnification() > 0))
        return;
    const QPointF moved = symbolVector(point - _anchorpoint);
    // Moves along with the mouse, so each event adds just the distance since the one before. At
    // magnification 2, moves of 4 and then 6 add 2 and 3, together 5.
    _anchorpoint = point;
    // No undo here: the window heard "symbol_will_change" when the drag began.
    _selectedpoint->setXFloatValue(_selectedpoint->xFloatValue() + moved.x());
    _selectedpoint->setYFloatValue(_selectedpoint->yFloatValue() + moved.y());
    // Only this view is redrawn during the drag; the change is announced when the button is
    // released.
    update();
    resetCursorRects();
}

void QVSymbolPreviewView::mouseUp(QPointF)
{
    // A release after a click that added a point posts nothing here, as mouseDown has already
    // announced it.
    if (_isdragging)
        NotificationCenter::defaultCenter().post(QVMutableSymbol::SymbolChangedNotification, this);
    _isdragging = false;
}

void QVSymbolPreviewView::resetCursorRects()
{
    // Asks for the pointer's present position, as setSelectedPoint calls this without a mouse
    // event.
    const QPointF at = viewPoint(mapFromGlobal(QCursor::pos()));
    const bool overPoint = _selectedpoint && pointInRect(at, selectedPointRect());
    setCursor(overPoint ? Qt::ArrowCursor : Qt::CrossCursor);
}

QString QVSymbolPreviewView::toolTipAt(QPointF point) const
{
    if (_selectedpoint && pointInRect(point, selectedPointRect()))
        return Strings::localized(QStringLiteral("click to drag"));
    // Elsewhere the widget's general tooltip from the constructor applies.
    return toolTip();
}

QPointF QVSymbolPreviewView::viewPoint(QPointF widgetPoint) const
{
    // In a view 300 high, 20 from the top becomes 280 from the bottom. Every mouse position has to
    // pass through here before it is compared with drawn rectangles.
    return QPointF(widgetPoint.x(), height() - widgetPoint.y());
}

void QVSymbolPreviewView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps y to height - y, the same as viewPoint, so clicks meet what is drawn.
    painter.translate(0, height());
    painter.scale(1, -1);
    drawRect(painter, QRectF(0, 0, width(), height()));
}

void QVSymbolPreviewView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        mouseDown(viewPoint(event->position()));
}

void QVSymbolPreviewView::mouseMoveEvent(QMouseEvent *event)
{
    // Move events carry no single button, so the set of held buttons is tested.
    if (event->buttons() & Qt::LeftButton)
        mouseDragged(viewPoint(event->position()));
    else
        resetCursorRects();
}

void QVSymbolPreviewView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        mouseUp(viewPoint(event->position()));
}

bool QVSymbolPreviewView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // The position is flipped for the hit test, while the tooltip itself is placed in screen
        // coordinates.
        QToolTip::showText(help->globalPos(), toolTipAt(viewPoint(help->pos())), this);
        return true;
    }
    return QWidget::event(event);
}

void QVSymbolPreviewView::dragEnterEvent(QDragEnterEvent *event)
{
    // Judges by the kind of data alone; whether a picture can be read from it shows only at the
    // drop.
    if (event->mimeData()->hasUrls() || event->mimeData()->hasImage())
        event->acceptProposedAction();
}

void QVSymbolPreviewView::dropEvent(QDropEvent *event)
{
    // The drop is accepted only if it did set a background image.
    if (addBackgroundFromPasteboard(event->mimeData()))
        event->acceptProposedAction();
}
