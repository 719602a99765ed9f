// The model of every report: title, columns, rows and their heights, the page layout it prints
// with (print information, margins, fonts, border items), display flags and the frame of its own
// window. It is the data source of the table that shows it. The report kinds subclass it and
// register their <class> names; a <qvreport> of a kind this program lacks (or without <class>)
// keeps its element and writes it back unchanged, so no plot loses a report.
#pragma once

#include "document/QVDocumentPrinting.h"
#include "document/QVReportBorderItems.h"
#include "document/QVReportColumn.h"
#include "document/QVReportRow.h"
#include "foundation/ZQXMLObject.h"
#include "platform/Archivable.h"
#include "platform/TableDataSource.h"

#include <QFont>
#include <QList>
#include <QMap>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QVDocument;
class QVReportTable;
class QVSharingConnection;

class QVReport : public Archivable, public TableDataSource, public std::enable_shared_from_this<QVReport>
{
public:
    static inline const QString ReportTag = QStringLiteral("qvreport");
    static inline const QString ClassTag = QStringLiteral("class");
    static inline const QString TitleTag = QStringLiteral("title");
    static inline const QString ColumnsTag = QStringLiteral("columns");
    static inline const QString TitleFontNameTag = QStringLiteral("title_font_name");
    static inline const QString TitleFontSizeTag = QStringLiteral("title_font_size");
    static inline const QString HeaderFontNameTag = QStringLiteral("header_font_name");
    static inline const QString HeaderFontSizeTag = QStringLiteral("header_font_size");
    static inline const QString RowHeightTag = QStringLiteral("row_height");
    static inline const QString LeftMarginTag = QStringLiteral("left_margin");
    static inline const QString PageHeightTag = QStringLiteral("page_height");
    static inline const QString ShowFlagTag = QStringLiteral("show_flag");
    static inline const QString OptionFlagsTag = QStringLiteral("option_flags");
    static inline const QString OSXDictTag = QStringLiteral("osx_dict");
    // Archive keys; "show_flag", "option_flags" and "left_margin" are the tags' names too.
    static inline const QString ColumnsKey = QStringLiteral("columns");
    static inline const QString PrintInfoKey = QStringLiteral("fpinfo");
    static inline const QString LegacyPrintInfoKey = QStringLiteral("pinfo");
    static inline const QString BorderItemsKey = QStringLiteral("borderItems");
    static inline const QString TitleFontKey = QStringLiteral("title_font");
    static inline const QString HeaderFontKey = QStringLiteral("header_font");
    static inline const QString RowHeightKey = QStringLiteral("rowht");
    static inline const QString FrameXKey = QStringLiteral("wframe_x");
    static inline const QString FrameYKey = QStringLiteral("wframe_y");
    static inline const QString FrameWKey = QStringLiteral("wframe_w");
    static inline const QString FrameHKey = QStringLiteral("wframe_h");
    // A report archived before the model existed holds its element's text under this key.
    static inline const QString XMLKey = QStringLiteral("xml");
    static inline const QString ClassName = QStringLiteral("QVReport");

    // Option flags, as both stored forms keep them.
    static constexpr int ShowFlagBit = 1;
    static constexpr int HideRightEdgeLineBit = 2;
    static constexpr int AlternatingBackgroundBit = 4;
    static constexpr int TornOffBit = 8;

    static constexpr double DefaultRowHeight = 16;
    static constexpr double DefaultTitleFontSize = 18;
    static constexpr double DefaultHeaderFontSize = 12;
    static inline const QString DefaultTitle = QStringLiteral("untitled");
    static inline const QString MissingTitle = QStringLiteral("Untitled");

    // The init defaults.
    QVReport();
    ~QVReport() override;

    // ---- Kinds ----
    using Maker = std::function<std::shared_ptr<QVReport>()>;
    // Every kind name a stored report may give; the archive accepts each from the start.
    static const QStringList &kindNames();
    // A kind registers its <class> name when it is built.
    static void registerReportClass(const QString &className, Maker maker);
    static bool isReportClassRegistered(const QString &className);
    // The report of the kind <class> names, read from the element; none when <class> is missing
    // or names no registered kind.
    static std::shared_ptr<QVReport> reportWithXMLRoot(const ZQXMLObject &element);
    // The plot readers' way in: the report of a registered kind, or else a report that shows what
    // the element holds and carries the element itself; none for another element.
    static std::shared_ptr<QVReport> reportWithXMLObject(const ZQXMLObject &element);
    // A new report of the kind <class> names, with the kind's defaults; none for a kind this
    // program lacks.
    static std::shared_ptr<QVReport> defaultReportOfClass(const QString &className);
    // The kind's settings and columns of a new report.
    virtual void initDefaultReport() {}
    // The kind's name, written as <class>.
    virtual QString reportClassName() const { return ClassName; }
    // A detached copy of the same kind: not shown, not torn off, no rows, document or table.
    virtual std::shared_ptr<QVReport> copy() const;
    // Whether the report writes back an element it could not read as its kind.
    bool isCarried() const { return _element != nullptr; }

    // ---- Persistence ----
    virtual void initWithXMLObject(const ZQXMLObject &element);
    virtual ZQXMLObjectPtr xmlObject() const;
    QVariantMap qvxDictionary() const;
    void setupWithQVXDictionary(const QVariantMap &dict);
    QString classForCoder() const override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    static QSet<QString> archiveClasses();
    static void registerArchiveClasses();

    // ---- Files and export (QVReportExport.cpp) ----
    static inline const QString ArchivedReportType = QStringLiteral("qvreport");
    static inline const QString XMLReportType = QStringLiteral("qvxreport");
    static inline const QString HTMLType = QStringLiteral("html");
    static inline const QString CSVType = QStringLiteral("csv");
    static inline const QString UseCommaDelimiterDefault = QStringLiteral("useCommaDelimiter");
    static inline const QString ExportReportHeadersDefault = QStringLiteral("exportReportHeaders");
    // The interactive page's template, in the resources.
    static inline const QString JavascriptReportResource = QStringLiteral("qv_js_report.html");

    // The report files are templates: a written file is registered with the template library,
    // which lies above this layer and installs itself here. None: nothing is registered.
    using TemplateRegistrar = std::function<void(const QString &path, const QString &name)>;
    static void setTemplateRegistrar(TemplateRegistrar registrar);
    // The sharing server's "address:port" for the interactive page; none while not sharing.
    using SharingAddressQuery = std::function<QString()>;
    static void setSharingAddressQuery(SharingAddressQuery query);
    // The sharing server's "address:port"; empty while not sharing.
    static QString sharingAddress();

    // The element as UTF-8 XML text with the prolog and no document type.
    QByteArray xmlData() const;
    // Picks the form by the path's extension, compared exactly. Every form is written atomically;
    // a failure shows the basic error alert and answers false, leaving any old file whole.
    bool saveToFile(const QString &path);
    // The two report file forms; registered with the template library only once written.
    bool saveToArchivedFile(const QString &path);
    bool saveToXMLFile(const QString &path);
    // All rows, tab-delimited, or comma-delimited (RFC 4180) when the extension is exactly "csv".
    bool exportTextFile(const QString &path);
    bool exportHTMLFile(const QString &path);
    // Edit > Copy in the report's table: the rows from the first to the last selected one as
    // plain text; nothing happens without a selected row. (A kind that overrides copy() says
    // `using QVReport::copy;` to keep this one.)
    void copy(const void *sender);
    // Rows first to last, inclusive, each line ending in a line feed; a heading line first when
    // shouldAddHeaderRow. A comma or other delimiter writes RFC 4180 fields.
    QString delimitedStringForRow(qint64 first, qint64 last, const QString &delimiter) const;
    virtual bool shouldAddHeaderRow() const;
    virtual bool shouldAddRowToText(qint64 row) const { return true; }
    // The border text with its placeholder filled in; none for a document text without a document.
    std::optional<QString> stringForBorderString(const QString &string) const;
    // As above, with "%PAGE%" empty and none as the empty text.
    QString stringForHTMLBorderString(const QString &string) const;
    QString HTMLString() const;
    // The page as a file of its own, which has no server beside it to load anything from.
    virtual QString HTMLFileString() const { return HTMLString(); }
    virtual void addHTMLHeaderTo(QString &html) const;
    virtual void addPreTableHTMLTo(QString &html) const;
    virtual void addTableHTMLTo(QString &html) const;
    virtual void addPostTableHTMLTo(QString &html) const {}
    virtual bool shouldAddRowToHTML(qint64 row) const { return true; }
    // A column identifier (read from files) as a class token that is safe unquoted in markup
    // and as a CSS class selector; plain identifiers stay as they are.
    static QString htmlClassForIdentifier(const QString &identifier);
    // A cell's text in the table: escaped, line feeds as line breaks.
    static QString htmlCellText(const QString &value);
    // The sharing server's report pages: ".data", ".jshtml" and anything else the HTML page,
    // each one whole HTTP answer.
    void writeSharingDataToFileHandle(QVSharingConnection &connection, const QString &request) const;
    void writeJavascriptHTMLToFileHandle(QVSharingConnection &connection, const QString &request) const;
    // The HTML page as one whole HTTP answer.
    void writeHTMLAnswerToFileHandle(QVSharingConnection &connection) const;
    // Whether the kind answers the sharing server's form posts; the report window answers any
    // other kind's post as a missing resource.
    virtual bool answersPOSTRequests() const { return false; }
    virtual void writeSharingDataToFileHandleForPOSTRequest(QVSharingConnection &connection, const QString &request,
                                                            const QMap<QString, QString> &args)
    {
    }

    // ---- Title and columns ----
    const QString &title() const { return _title; }
    void setTitle(const QString &title) { _title = title; }
    const QList<QVReportColumnRef> &columns() const { return _columns; }
    void setColumns(const QList<QVReportColumnRef> &columns) { _columns = columns; }
    bool hasColumnForKey(const QString &key) const { return indexOfColumnForKey(key) >= 0; }
    // -1 when no column shows the key.
    qint32 indexOfColumnForKey(const QString &key) const;
    virtual QString headerStringForColumnKey(const QString &key) const { return key; }
    // The table moved one of its columns: the list follows, and the move back is registered.
    void moveColumn(qint64 from, qint64 to);
    // The undo and redo step: moves the table's column, which moves the list.
    void moveColumnAtNumber(qint64 from, qint64 to);
    void setAlignment(int alignment, const QVReportColumnRef &column);
    void setFont(const std::optional<QFont> &font, const QVReportColumnRef &column);
    bool disableMoveUndo() const { return _disableMoveUndo; }
    void setDisableMoveUndo(bool disable) { _disableMoveUndo = disable; }

    // ---- Rows and heights ----
    const QList<QVReportRowRef> &rows() const { return _rows; }
    // Heights from scratch; an empty list keeps the old heights.
    void setRows(const QList<QVReportRowRef> &rows);
    // None for an index outside the rows.
    QVReportRowRef rowAtIndex(qint64 index) const;
    void addRow(const QVReportRowRef &row);
    // Appends the row with its height, stretched to the end of the page when the next row would
    // not fit.
    void addRow(const QVReportRowRef &row, qint32 heightMultiple);
    void addRowOfHeadings();
    qint32 findHeightMultiplierForRow(const QVReportRowObject &row) const;
    // knownLines: the lines of rows already found, by index (0 or none: found here).
    void findHeightsForRows(const QList<qint32> &knownLines = {});
    void resetHeights() { _heights.clear(); }
    const QList<double> &heights() const { return _heights; }
    void setHeights(const QList<double> &heights) { _heights = heights; }
    double heightForRow(qint64 row) const;
    double tableRowHeightForLines(qint32 lines) const;
    double heightOfAllRows() const;
    double rowHeight() const { return _rowHeight; }
    void setRowHeight(double height);
    // The height of one line of a row as it prints: the row height, or the line of the tallest
    // font a cell is drawn in (a column's own, else the table's) where that is taller, so a
    // column given a large font keeps its text whole. Rows and pages are built from it.
    double lineHeight() const;
    double workingHeightTotal() const { return _workingHeight; }
    void setWorkingHeightTotal(double height) { _workingHeight = height; }
    double heightPerPage() const;
    double heightRemainingOnPage() const { return heightPerPage() - _workingHeight; }

    // ---- Page layout ----
    const QPageLayout &printInfo() const { return _printInfo; }
    const QVPrintOptions &printOptions() const { return _printOptions; }
    // Never centred. The layout's margins are the page set-up's choice, which
    // insureMinimumPageMargins only ever raises.
    void setPrintInfo(const QPageLayout &layout, const QVPrintOptions &options = QVPrintOptions());
    // Chosen margins, as Page Setup sets them.
    void setPageMargins(double top, double left, double bottom, double right);
    // Where no printer gives a minimum, the page set-up's own margin: a quarter inch, what a
    // printer commonly cannot print on, so nothing printed touches the paper's edge.
    static constexpr double DefaultPageEdge = 18;
    // The strip along each edge of the paper that the page keeps clear: the printer's minimum
    // margin on that side, else DefaultPageEdge. The margins hold it, and the footer line keeps
    // off the bottom one.
    QMarginsF pageEdges() const;
    // Raises each margin to what the page needs: the edge, plus the border's header at the top
    // and its footer at the bottom, and on the left at least the report's left margin. Margins
    // the page set-up chose larger stay.
    void insureMinimumPageMargins();
    double minimumHeaderHeight() const;
    double minimumFooterHeight() const;
    double leftMargin() const { return _leftMargin; }
    void setLeftMargin(double margin);
    const QFont &titleFont() const { return _titleFont; }
    void setTitleFont(const QFont &font) { _titleFont = font; }
    const QFont &headerFont() const { return _headerFont; }
    void setHeaderFont(const QFont &font) { _headerFont = font; }
    const QVReportBorderItemsRef &borderItems() const { return _borderItems; }
    void setBorderItems(const QVReportBorderItemsRef &items) { _borderItems = items; }

    // ---- Document, table and window ----
    // Enters the report in the document's list.
    void setDocument(QVDocument *document);
    QVDocument *qvdocument() const { return _document; }
    QVReportTable *table() const { return _table; }
    // Shown exactly while a table is given.
    void setTable(QVReportTable *table);
    bool showFlag() const { return _showFlag; }
    void setShowFlag(bool show) { _showFlag = show; }
    // Shown in a window of its own rather than as a tab of the document window.
    bool tornOff() const { return _tornOff; }
    void setTornOff(bool tornOff) { _tornOff = tornOff; }
    bool showWindow();
    void updateWindowFrame();
    const QRectF &wFrameRect() const { return _wframe; }
    void setWFrameRect(const QRectF &frame) { _wframe = frame; }

    // ---- Display flags ----
    bool hideRightEdgeLine() const { return _hideRightEdgeLine; }
    void setHideRightEdgeLine(bool hide) { _hideRightEdgeLine = hide; }
    void toggleRightEdgeLine();
    bool alternatingBackground() const { return _alternatingBackground; }
    void setAlternatingBackground(bool alternating) { _alternatingBackground = alternating; }
    void toggleAlternatingBackground();
    virtual bool backgroundForRow(qint64 row) const { return _alternatingBackground && row % 2 == 1; }
    virtual bool borderForRow(qint64 row) const { return false; }
    qint32 optionFlags() const;
    void setOptionFlags(qint32 flags);

    // ---- Cells ----
    // Empty past the last row; null when the row has no value.
    virtual QString stringValueForColumnIdentifier(const QString &key, qint64 row) const;
    virtual bool shouldEditTableColumn(const QString &key, qint64 row) const { return true; }
    virtual void reloadReport() {}
    virtual void reloadReportWithTableView(QVReportTable *table) { reloadReport(); }
    // The report gathers its rows again and its table, if any, shows them.
    void reloadReportAndTable();

    // The rows the table shows, which the exports write.
    virtual qint64 numberOfRowsInTableView() const { return _rows.size(); }

    // TableDataSource
    qint64 numberOfRows(const TableDataSourceModel &table) const override { return numberOfRowsInTableView(); }
    QVariant objectValue(const TableDataSourceModel &table, const QString &column, qint64 row) const override;
    bool isEditable(const TableDataSourceModel &table, const QString &column, qint64 row) const override
    {
        return shouldEditTableColumn(column, row);
    }
    void setObjectValue(TableDataSourceModel &table, const QVariant &value, const QString &column,
                        qint64 row) override;
    // The cell edit without a table model: stores the text in the row (a null value as the
    // empty text) and redisplays the row.
    void setObjectValueForColumn(const QString &value, const QString &key, qint64 row);

protected:
    // Gives a copy the fields every kind copies.
    void copyInto(QVReport &copy) const;
    // A child's text ("" when it holds none), or `absent` when the element has no such child.
    static QString childText(const ZQXMLObject &element, const QString &tag, const QString &absent = QString());
    // Whether the child holds "y".
    static bool childBool(const ZQXMLObject &element, const QString &tag);

private:
    void readFontsFromXML(const ZQXMLObject &element);
    void setPrintInfoDictionary(const QVariantMap &dict);
    QVariantMap printInfoDictionary() const;

    QString _title = DefaultTitle;
    QList<QVReportColumnRef> _columns;
    QList<QVReportRowRef> _rows;
    QList<double> _heights;
    double _workingHeight = 0;
    QVDocument *_document = nullptr;
    QVReportTable *_table = nullptr;
    QPageLayout _printInfo;
    // The margins the page set-up chose, before they were raised to the page's minimum.
    QMarginsF _chosenMargins;
    QVPrintOptions _printOptions;
    QVReportBorderItemsRef _borderItems;
    QFont _titleFont;
    QFont _headerFont;
    double _rowHeight = DefaultRowHeight;
    // The line height last measured, with what it was measured from: rows are added by the
    // thousand, fonts change rarely.
    struct MeasuredLine {
        double rowHeight = 0;
        QList<std::optional<QFont>> fonts;
        double height = 0;
    };
    mutable std::optional<MeasuredLine> _measuredLine;
    double _leftMargin = 0;
    QRectF _wframe;
    bool _showFlag = false;
    bool _tornOff = false;
    bool _hideRightEdgeLine = false;
    bool _alternatingBackground = false;
    bool _disableMoveUndo = false;

    // What a report of a kind this program lacks keeps so that it writes back what it read: the
    // element (written unchanged in the XML plot, as "xml" in the archive, there as the very text
    // it was read from), or the kind's archive
    // class with the keys only the kind knows, in their stored order.
    ZQXMLObjectPtr _element;
    QString _archivedText;
    QString _archivedClass;
    QList<std::pair<QString, QVariant>> _kindKeys;
};

using QVReportRef = std::shared_ptr<QVReport>;
