#pragma once

#include "database/QVKeyVersionObserver.h"
#include "foundation/ZQXMLObject.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

// Facts about the production (show, venue, lighting designer) and the file version the plot was
// last read from or written as.
class QVDocumentInfo : public QVKeyVersionObserver
{
public:
    // The version this application writes.
    static constexpr double kCurrentFileVersion = 3.5;

    // The keys of the document dictionary and the children of <qvplot>: one word in both forms.
    static inline const QString FileVersionKey = QStringLiteral("filevers");
    static inline const QString ShowKey = QStringLiteral("show");
    static inline const QString VenueKey = QStringLiteral("venue");
    static inline const QString DesignerKey = QStringLiteral("ld");
    // The field names that document-information text fields and the inspector use.
    static inline const QString ShowField = QStringLiteral("docinfo_show");
    static inline const QString VenueField = QStringLiteral("docinfo_venue");
    static inline const QString DesignerField = QStringLiteral("docinfo_ld");

    static std::unique_ptr<QVDocumentInfo> qvdocumentInfo();
    std::unique_ptr<QVDocumentInfo> copy() const;

    QString show() const { return _show; }
    void setShow(const QString &show) { _show = show; }
    QString venue() const { return _venue; }
    void setVenue(const QString &venue) { _venue = venue; }
    QString designer() const { return _designer; }
    void setDesigner(const QString &designer) { _designer = designer; }
    double fileVersion() const { return _fileversion; }
    void setFileVersion(double version) { _fileversion = version; }

    // By field name: "docinfo_show", "docinfo_venue", "docinfo_ld". Other names answer nothing
    // and change nothing.
    std::optional<QString> infoForField(const QString &field) const;
    void setInfo(const QString &info, const QString &field);

    // Versions are stored at single precision; compare them there, or 0.6 would be above 0.6.
    static bool isFileVersion(double version, double above);
    bool isFileVersionAbove(double version) const { return isFileVersion(_fileversion, version); }

    // Warns once when the version is newer than this application writes; answers whether it did.
    bool testVersion(double version, bool forQVX) const override;

    void addToDictionary(QVariantMap &dict);
    void setupWithDictionary(const QVariantMap &dict);
    void addToXMLRoot(ZQXMLObject &root);
    void setupWithXMLRoot(const ZQXMLObject &root);

private:
    double _fileversion = 0;
    QString _show;
    QString _venue;
    QString _designer;
};
