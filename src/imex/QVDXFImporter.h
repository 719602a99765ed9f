// The DXF reader and the import conversation. QVDXFImporter reads an ASCII DXF file into its
// model (a QVDXFDocument) pair by pair, and runs the conversation: the open panel, the read, the
// options sheet, the conversion under the progress display. The conversion itself belongs to
// QVDXF2DocumentImporter, which the application always uses.
//
// The file is outside input: it is refused above MaximumFileBytes before it is read, decoded as
// UTF-8 when valid and as Mac OS Roman otherwise, one line at a time (never the whole text at
// once), and every line end (CR LF, LF or CR) ends one line. A read that fails says why in the
// message window; what it passes over (pairs outside any section or record, text after EOF) is
// reported once with a count, never dropped in silence. The drawing is held compactly, and a
// file of more than MaximumRecords records (entities, blocks, table entries, header variables,
// objects) keeps the first ones and says how many were left out, so that memory stays within a
// small multiple of the file's size.
#pragma once

#include "foundation/ZQCountMessage.h"
#include "imex/QVDXFDocument.h"
#include "platform/Dialogs.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

class QObject;
class QVDocument;
class QVDXFOptionsController;

class QVDXFImporter : public QVDXFDocument
{
public:
    // Larger files are refused before they are read.
    static constexpr qint64 MaximumFileBytes = qint64(256) * 1024 * 1024;
    // Records after these many are left out (and counted): each costs an object, which a file
    // of tiny records would otherwise multiply far beyond its size.
    static constexpr int MaximumRecords = 1000000;

    // The reader's messages (status level 21 unless said otherwise).
    static inline const QString NoDataMessage = QStringLiteral(
        "DXF has no data. Check to be sure that it is a UTF-8 encoded ascii DXF file."); // level 1
    static inline const QString NoEntitiesMessage = QStringLiteral("DXF has no entities to import.");
    static inline const QString NoEOFMessage = QStringLiteral("DXF is invalid, no EOF.");
    static inline const QString SectionBeforeEndMessage =
        QStringLiteral("DXF is invalid, SECTION before ENDSEC!");
    static inline const QString BinaryMessage = QStringLiteral(
        "DXF is a binary DXF file. Only ASCII DXF files can be imported; save it as ASCII DXF.");
    static inline const QString Utf16Message =
        QStringLiteral("DXF is a UTF-16 text file. Only ASCII or UTF-8 DXF files can be imported; save it as "
                       "ASCII or UTF-8 DXF.");
    // The options sheet's count of the file's entities (%1) in "%2", and of those past the cap.
    static inline const ZQCountMessage HoldsEntitiesMessage{QStringLiteral("“%2” holds %1 entity."),
                                                            QStringLiteral("“%2” holds %1 entities.")};
    static inline const ZQCountMessage MoreLeftOutMessage{
        QStringLiteral("%1 more was left out: a drawing is read up to %2 records."),
        QStringLiteral("%1 more were left out: a drawing is read up to %2 records.")};
    static inline const ZQCountMessage SkippedPairsMessage{
        QStringLiteral("DXF: %1 pair outside any section or record was skipped."),
        QStringLiteral("DXF: %1 pairs outside any section or record were skipped.")};
    // The records left out past the cap (the count), the cap (%2) and the entities among them
    // (%3, in the words of LeftOutEntitiesMessage).
    static inline const ZQCountMessage RecordCapMessage{
        QStringLiteral("DXF has more than %2 records: the %1 record after them was left out, %3 among them."),
        QStringLiteral(
            "DXF has more than %2 records: the %1 records after them were left out, %3 among them.")};
    static inline const ZQCountMessage LeftOutEntitiesMessage{QStringLiteral("%1 entity"),
                                                              QStringLiteral("%1 entities")};
    // The title and first line of the alert of a conversion that stopped before its end; %1 is
    // the reason.
    static inline const QString StoppedTitle = QStringLiteral("DXF Import Stopped");
    static inline const QString StoppedMessage = QStringLiteral("The import stopped: %1.");
    static constexpr quint64 MessageLevel = 21;
    static constexpr quint64 AlertLevel = 1;

    QVDXFImporter() = default;
    ~QVDXFImporter() override;

    // ---- The conversation ----
    // Asks for a file in an open panel on the window, then goes on with it.
    void importDXFWithDelegate(QVDocument &document, QObject *modalWindow);
    void importPanelReturnedOK(const QUrl &url);
    // Reads the file; on success shows the options sheet, else says the file could not be read.
    void importDXFFile(const QString &path, QVDocument &document, QObject *modalWindow);
    // The options sheet ended: a return code of 0 or more is the units item, and the conversion
    // runs under the progress display; -1 changes nothing.
    void didEndSheet(int returnCode);
    // The conversion. Here only a diagnostic dump of what was read, on the standard output.
    virtual void importToDelegate();
    // The conversion ended on an exception (out of memory, say): the closing alert says so, with
    // the reason. Called by the conversation for what the conversion did not catch itself.
    virtual void conversionStopped(const QString &reason);
    // The reason an exception gives, in words for the user.
    static QString stopReason(const std::exception &error);
    // Ends the conversation and lets go of what was read.
    void finishAndCleanUp();

    // ---- Reading ----
    bool readFromPath(const QString &path);
    // None gives false without a message.
    bool readFromString(const std::optional<QString> &text);
    // A file's bytes: binary DXF refused, then UTF-8 or Mac OS Roman line by line.
    bool readFromData(const QByteArray &bytes);
    // One pair; true when it is the end-of-file record.
    bool addPairWithCode(int code, const QString &value) { return addPairWithCodeUtf8(code, value.toUtf8()); }
    bool addPairWithCodeUtf8(int code, QByteArrayView value);
    void addSectionWithName(const QString &name);
    // The sections other than HEADER, TABLES, BLOCKS and ENTITIES, in file order.
    const std::vector<std::unique_ptr<QVDXFSection>> &sections() const { return _sections; }
    // What the last read passed over.
    int skippedPairs() const { return _skippedPairs; }
    bool ignoredTextAfterEOF() const { return _textAfterEOF; }
    // The records past the cap, and those of them that were entities of the ENTITIES section.
    qint64 leftOutRecords() const { return _leftOutRecords; }
    qint64 leftOutEntities() const { return _leftOutEntities; }
    int maximumRecords() const { return _maximumRecords; }
    // The cap on records (MaximumRecords unless set, for tests).
    void setMaximumRecords(int count) { _maximumRecords = count; }

    // ---- The options ----
    QVDocument *delegate() const { return _delegate; }
    // For a conversion run without the conversation (the fuzz harness, benchmarks, tests).
    void setDelegate(QVDocument *document) { _delegate = document; }
    QObject *modalWindow() const { return _modalWindow; }
    virtual bool is3DCapable() const { return false; }
    virtual bool isUndoCapable() const { return true; }
    void setDXFOptionsController(QVDXFOptionsController *controller) { _optionscontroller = controller; }
    QVDXFOptionsController *optionsController() const { return _optionscontroller; }
    int dxfUnits() const { return _dxfUnits; }
    void setDXFUnits(int units) { _dxfUnits = units; }
    float translateX() const { return _transx; }
    void setTranslateX(float x) { _transx = x; }
    float translateY() const { return _transy; }
    void setTranslateY(float y) { _transy = y; }
    float translateZ() const { return _transz; }
    void setTranslateZ(float z) { _transz = z; }
    float importScale() const { return _inscale; }
    void setImportScale(float scale) { _inscale = scale; }
    double minSize() const { return _minSize; }
    void setMinSize(double size) { _minSize = size; }
    bool zIsUp() const { return _zup; }
    void setZisUp(bool up) { _zup = up; }
    bool importIsUndoable() const { return _isundoable; }
    void setImportIsUndoable(bool undoable) { _isundoable = undoable; }

protected:
    // The sheet's line above its fields: the file and what it holds.
    virtual QString optionsMessageForFile(const QString &path) const;
    // The alert the conversion ends with, shown once the progress display has closed.
    void setClosingAlert(const Alert &alert) { _closingAlert = alert; }

public:
    const std::optional<Alert> &closingAlert() const { return _closingAlert; }

private:
    enum class Encoding { Utf8, MacRoman };
    void resetModel();
    bool scan(const QByteArray &bytes, qsizetype start, Encoding encoding);
    // The outcome of a read, with its messages.
    bool finishRead(bool sawEOF);
    void showCouldNotReadFile() const;

    std::optional<Alert> _closingAlert;
    QVDocument *_delegate = nullptr;
    QObject *_modalWindow = nullptr;
    std::vector<std::unique_ptr<QVDXFSection>> _sections;
    QVDXFSection *_current = nullptr;
    bool _addSection = false;
    QVDXFOptionsController *_optionscontroller = nullptr;
    int _dxfUnits = 0;
    float _transx = 0, _transy = 0, _transz = 0;
    float _inscale = 0;
    double _minSize = 0;
    bool _zup = false;
    bool _isundoable = false;

    // Counted during a read, reported at its end.
    int _skippedPairs = 0;
    int _sectionsBeforeEnd = 0;
    bool _textAfterEOF = false;
    int _maximumRecords = MaximumRecords;
    int _records = 0;
    qint64 _leftOutRecords = 0;
    qint64 _leftOutEntities = 0;
    // The pairs of a record past the cap are passed over.
    bool _inLeftOutRecord = false;
};
