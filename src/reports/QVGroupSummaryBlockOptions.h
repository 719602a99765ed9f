// The settings of the group summary block: which form is copied (text, the mapped graphic or the
// list), how instrument places are taken, the stage extents and the outline's size, and the list's
// spacings. Each is a user default written as soon as its control changes, so the next instance
// reads them back. At most one instance is shared; it lives from the first block copy until its
// panel closes. The panel is made by the widgets side (none headless).
#pragma once

#include "document/QVUseChannelLocationProvider.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class QVDocument;

class QVGroupSummaryBlockOptions : public QVChannelLocationOptions
{
public:
    static inline const QString CopyTypeDefault = QStringLiteral("QVGroupSummaryCopy_Type");
    static inline const QString UsesFocusDefault = QStringLiteral("QVGroupSummaryCopy_Map_UsesFocus");
    static inline const QString ConsoleModeDefault = QStringLiteral("QVGroupSummaryCopy_ConsoleMode");
    static inline const QString LocationOptionDefault = QStringLiteral("QVGroupSummaryCopy_Map_LocationOption");
    static inline const QString GraphicSizeDefault = QStringLiteral("QVGroupSummaryCopy_Map_GraphicSize");
    static inline const QString LayoutOptionDefault = QStringLiteral("QVGroupSummaryCopy_Map_LayoutOption");
    static inline const QString StageLeftDefault = QStringLiteral("QVGroupSummaryCopy_Map_SL");
    static inline const QString StageRightDefault = QStringLiteral("QVGroupSummaryCopy_Map_SR");
    static inline const QString DownstageDefault = QStringLiteral("QVGroupSummaryCopy_Map_DS");
    static inline const QString UpstageDefault = QStringLiteral("QVGroupSummaryCopy_Map_US");
    static inline const QString ListXSpacingDefault = QStringLiteral("QVGroupSummaryCopy_List_SX");
    static inline const QString ListYSpacingDefault = QStringLiteral("QVGroupSummaryCopy_List_SY");

    // Copy types and location options, as the panel's pop-ups index them.
    enum CopyType { CopyText = 0, CopyMappedGraphic = 1, CopyList = 2 };
    enum LocationOption { SingleLocation = 0, CombinedLocation = 1, AllLocations = 2 };
    enum GraphicOption { WidthFixed = 0, HeightFixed = 1, Square = 2 };
    enum Extent { StageLeft, StageRight, Downstage, Upstage };

    // The panel of the settings: filled from them, released with them.
    class Panel
    {
    public:
        virtual ~Panel() = default;
        // Every control from the settings; the handlers ignore the controls meanwhile.
        virtual void loadSettings(const QVGroupSummaryBlockOptions &options) = 0;
        // The options let go of it: the widgets go once the current event is done.
        virtual void dispose() = 0;
    };
    using PanelMaker = std::function<Panel *(QVGroupSummaryBlockOptions &options)>;
    static void setPanelMaker(PanelMaker maker);

    // init: the settings from the user defaults, or the defaults when none were stored (the
    // registered ones are the imperial defaults; a metric plot gets metric extents).
    QVGroupSummaryBlockOptions();
    ~QVGroupSummaryBlockOptions() override;
    QVGroupSummaryBlockOptions(const QVGroupSummaryBlockOptions &) = delete;
    QVGroupSummaryBlockOptions &operator=(const QVGroupSummaryBlockOptions &) = delete;

    static QVGroupSummaryBlockOptions *sharedGroupSummaryBlockOptions();
    // Makes the shared instance and its panel.
    static QVGroupSummaryBlockOptions *createSharedSummaryBockOptions();
    static void releaseSharedSummaryBockOptions();

    void loadPrefs();
    // Every setting to its default and every key written, except console mode (off, not written).
    // The extents are metric when the current document's units are.
    void restoreDefaultSettings();
    void loadSettingsIntoInterface();
    Panel *panel() const { return _panel; }

    // Queries
    int copyOption() const { return _copyOption; }
    bool copyText() const { return _copyOption == CopyText; }
    bool copyMappedGraphic() const { return _copyOption == CopyMappedGraphic; }
    bool getFocus() const override { return _getFocus; }
    bool createInConsoleMode() const { return _consoleModeOption; }
    int locationOption() const { return _locationOption; }
    bool mapSingleLocation() const override { return _locationOption == SingleLocation; }
    bool mapAllLocations() const override { return _locationOption == AllLocations; }
    int graphicOption() const { return _graphicOption; }
    double graphicSize() const { return _graphicSize; }
    const QString &slString() const { return _slString; }
    const QString &srString() const { return _srString; }
    const QString &dsString() const { return _dsString; }
    const QString &usString() const { return _usString; }
    QString extentString(Extent extent) const;
    double listXSpacing() const { return _listXSpacing; }
    double listYSpacing() const { return _listYSpacing; }
    // The outline at the origin for a stage of that size; the empty rectangle when a side it
    // divides by is not a positive number, or for an unknown layout.
    QRectF graphicOutlineForSize(const QSizeF &stage) const;

    // The controls' handlers: nothing while the settings are being loaded; else the setting and
    // its key at once.
    void copyTypeChanged(int index);
    void mapTypeChanged(int index);
    void locationOptionsChanged(int index);
    void graphicSizeChanged(double size);
    void graphicOptionChanged(int index);
    void consoleModeChanged(bool on);
    // The text as a length of the current document written back in its ruler units: what the
    // field shows afterwards.
    QString extentFieldChanged(Extent extent, const QString &text);
    QString slFieldChanged(const QString &text) { return extentFieldChanged(StageLeft, text); }
    QString srFieldChanged(const QString &text) { return extentFieldChanged(StageRight, text); }
    QString dsFieldChanged(const QString &text) { return extentFieldChanged(Downstage, text); }
    QString usFieldChanged(const QString &text) { return extentFieldChanged(Upstage, text); }
    void listXFieldChanged(double spacing);
    void listYFieldChanged(double spacing);
    // The text read as a length in the current document's units and written as its ruler text;
    // unchanged without a current document.
    static QString regularizeString(const QString &text);
    void resetSettings();
    // The panel closes: the shared instance ends.
    void windowWillClose();

    // The plot the user works on, whose units the extents are in; none without one.
    static QVDocument *currentDocument();

private:
    QString &extentSetting(Extent extent);
    static const QString &extentDefault(Extent extent);

    bool _loadingSettings = false;
    int _copyOption = CopyMappedGraphic;
    bool _getFocus = false;
    bool _consoleModeOption = false;
    int _locationOption = CombinedLocation;
    int _graphicOption = WidthFixed;
    double _graphicSize = 100;
    QString _slString, _srString, _dsString, _usString;
    double _listXSpacing = 4;
    double _listYSpacing = 16;
    Panel *_panel = nullptr;
};
