// The fly-system list import: one hanging position per pipe of a comma-separated list, running
// across the stage at the pipe's distance from a reference line. Setting rows move the
// reference line and the start and end of later pipes. The masking creators (borders, drops,
// legs) make 3-D lines from a row; the import does not call them.
#pragma once

#include "document/QVDocumentImporters.h"
#include "foundation/ZQCountMessage.h"
#include "foundation/ZQStatusReporter.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <memory>

class QObject;
class QVDelimitedData;
class QVDocument;
class QVLine3d;
class QVPosition;

class QVFlyImporter
{
public:
    using Row = QMap<QString, QString>;

    // The panel on the document's window, then the import: x from the range's x1 to x2, y the
    // range's y (the world origin's y).
    static void importToQVDocument(QVDocument &document, const QVFlyImportRange &range);

    double x1() const { return _x1; }
    void setX1(double x) { _x1 = x; }
    double x2() const { return _x2; }
    void setX2(double x) { _x2 = x; }
    double y() const { return _y; }
    void setY(double y) { _y = y; }

    // Asks for a "csv" file in the user's home folder; Cancel ends the import.
    void importWithDelegate(QVDocument &document, QObject *modalWindow);
    // A file that cannot be read, is too large, is UTF-16, binary or no delimited text, or finds
    // no layer to take its pipes is refused with CouldNotImportMessage and the reason; nothing is
    // imported. A file that makes no pipe (empty, column names alone, no "Name" or "Distance"
    // column, no row with both) ends with the same message and the reason.
    void importPanelReturnedOK(const QUrl &url);
    void importDelimitedData(const QVDelimitedData *data);
    // One row: a pipe, a setting, or nothing (no Name, no Distance, a Distance that is no length;
    // a Name without a Distance and a Distance that is no length are counted).
    void importDictionary(const Row &row);
    // One pipe on the current layer, from (x1, y + distance) to (x2, y + distance).
    std::shared_ptr<QVPosition> createPositionNamed(const QString &name, double distance, const Row &options);

    // The masking pieces, on the current layer; none without a document or layer.
    std::shared_ptr<QVLine3d> createBorderAtDistance(double distance, const Row &options);
    std::shared_ptr<QVLine3d> createDropAtDistance(double distance, const Row &options);
    // Two legs, or none without an Opening.
    QList<std::shared_ptr<QVLine3d>> createLegsAtDistance(double distance, const Row &options);

    // Rows passed over because their Distance was no length or a Name had none, and notes the
    // plot's positions have no field for: each count told after a read at CountLevel, and the
    // message window brought forward once at the end.
    int unreadableDistances() const { return _unreadableDistances; }
    int missingDistances() const { return _missingDistances; }
    int notesNotKept() const { return _notesNotKept; }
    int pipesMade() const { return _pipesMade; }

    static inline const QString NameColumn = QStringLiteral("Name");
    static inline const QString DistanceColumn = QStringLiteral("Distance");
    static inline const QString NoteColumn = QStringLiteral("Note");
    static inline const QString HeightColumn = QStringLiteral("Height");
    static inline const QString OpeningColumn = QStringLiteral("Opening");
    static inline const QString SizeColumn = QStringLiteral("Size");
    static inline const QString OffsetYSetting = QStringLiteral("OFFSET_Y");
    static inline const QString StartXSetting = QStringLiteral("START_X");
    static inline const QString EndXSetting = QStringLiteral("END_X");
    static inline const QString CouldNotImportMessage = QStringLiteral("Could not import fly data .csv file");
    static inline const QString NoLayerReason = QStringLiteral("the plot has no current layer");
    static inline const QString Utf16Reason =
        QStringLiteral("the file is UTF-16 text; save it as UTF-8 (comma-separated) and import it again");
    static inline const QString BinaryReason = QStringLiteral("the file is not text");
    static inline const QString EmptyReason = QStringLiteral("the file is empty");
    static inline const QString NoRowsReason = QStringLiteral("the file holds column names but no rows");
    static inline const QString MissingColumnReason =
        QStringLiteral("the file has no column named \"%1\" (column names must match exactly)");
    static inline const QString NoPipeReason =
        QStringLiteral("no row has both a Name and a Distance that is a length");
    static constexpr quint64 CountLevel = 21 | ZQStatusReporter::InformUser;
    static inline const ZQCountMessage UnreadableDistanceMessage{
        QStringLiteral("Fly data: %1 row whose Distance is no length was skipped."),
        QStringLiteral("Fly data: %1 rows whose Distance is no length were skipped.")};
    static inline const ZQCountMessage MissingDistanceMessage{
        QStringLiteral("Fly data: %1 row with a Name but no Distance was skipped."),
        QStringLiteral("Fly data: %1 rows with a Name but no Distance were skipped.")};
    static inline const ZQCountMessage NotesNotKeptMessage{
        QStringLiteral("Fly data: %1 note was not imported: the plot's positions have no note field."),
        QStringLiteral("Fly data: %1 notes were not imported: the plot's positions have no note field.")};
    static inline const QString NoteKey = QStringLiteral("pnote");

private:
    // Why a table made no pipe.
    static QString nothingImportedReason(const QVDelimitedData &data);
    // A new 3-D line from (from, y + distance) to (to, y + distance) on the current layer.
    std::shared_ptr<QVLine3d> lineAcross(double from, double to, double distance);
    void setHeight(QVLine3d &line, const QString &key, double points) const;
    void styleAsMasking(QVLine3d &line) const;
    double rulerLength(const QString &text) const;
    double centreX() const;

    double _x1 = 0;
    double _x2 = 720;
    double _y = 0;
    QVDocument *_delegate = nullptr;
    QObject *_modalWindow = nullptr;
    int _unreadableDistances = 0;
    int _missingDistances = 0;
    int _notesNotKept = 0;
    int _pipesMade = 0;
};
