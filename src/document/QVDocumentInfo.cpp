/*
 * Holds the show, venue and designer texts with a file version, and carries them to and from a
 * dictionary and the children of an XML root. Both writers first set the version to the current
 * one. Both readers take the stored version, let testVersion warn about it, and go on to the texts
 * whatever it answered.
 */
#include "document/QVDocumentInfo.h"

#include "platform/Dialogs.h"
#include "platform/Strings.h"

std::unique_ptr<QVDocumentInfo> QVDocumentInfo::qvdocumentInfo()
{
    return std::make_unique<QVDocumentInfo>();
}

std::unique_ptr<QVDocumentInfo> QVDocumentInfo::copy() const
{
    return std::make_unique<QVDocumentInfo>(*this);
}

std::optional<QString> QVDocumentInfo::infoForField(const QString &field) const
{
    if (field == ShowField)
        return _show;
    if (field == VenueField)
        return _venue;
    if (field == DesignerField)
        return _designer;
    return std::nullopt;
}

void QVDocumentInfo::setInfo(const QString &info, const QString &field)
{
    if (field == ShowField)
        _show = info;
    else if (field == VenueField)
        _venue = info;
    else if (field == DesignerField)
        _designer = info;
}

bool QVDocumentInfo::isFileVersion(double version, double above)
{
    // Widened to double, a single-precision 0.6 is about 0.60000002 and would count as above 0.6;
    // narrowed, the two are equal.
    return float(version) > float(above);
}

bool QVDocumentInfo::testVersion(double version, bool forQVX) const
{
    Q_UNUSED(forQVX);
    // An equal version is not newer: 3.5 passes without a message, 3.6 brings the alert.
    if (!isFileVersion(version, kCurrentFileVersion))
        return false;
    // The plot is read in any case; the user only learns that some of it may not survive.
    Alert alert;
    alert.style = AlertStyle::Warning;
    alert.messageText = Strings::localized(QStringLiteral("Warning:  Newer File Version"));
    alert.informativeText = Strings::localized(QStringLiteral(
        "File was created with a newer application.  Some data may be lost when used with this version."));
    alert.buttons = {Strings::localized(QStringLiteral("OK"))};
    Dialogs::shared().runAlert(alert);
    return true;
}

void QVDocumentInfo::addToDictionary(QVariantMap &dict)
{
    // Writing also changes this object: fileVersion answers the current version afterwards, even
    // for a plot read from an older file.
    _fileversion = kCurrentFileVersion;
    dict.insert(FileVersionKey, _fileversion);
    dict.insert(ShowKey, _show);
    dict.insert(VenueKey, _venue);
    dict.insert(DesignerKey, _designer);
}

void QVDocumentInfo::setupWithDictionary(const QVariantMap &dict)
{
    // A dictionary without a version gives 0, which brings no warning.
    _fileversion = double(float(dict.value(FileVersionKey).toDouble()));
    testVersion(_fileversion, false);
    // A missing entry keeps the present text, while a stored empty one clears it.
    if (dict.contains(ShowKey))
        _show = dict.value(ShowKey).toString();
    if (dict.contains(VenueKey))
        _venue = dict.value(VenueKey).toString();
    if (dict.contains(DesignerKey))
        _designer = dict.value(DesignerKey).toString();
}

void QVDocumentInfo::addToXMLRoot(ZQXMLObject &root)
{
    _fileversion = kCurrentFileVersion;
    root.addChildWithIdent(FileVersionKey, _fileversion);
    root.addChildWithIdent(ShowKey, _show);
    root.addChildWithIdent(VenueKey, _venue);
    root.addChildWithIdent(DesignerKey, _designer);
}

void QVDocumentInfo::setupWithXMLRoot(const ZQXMLObject &root)
{
    // Without this element the version stays as it was and is not tested.
    if (const ZQXMLObjectPtr e = root.childWithIdent(FileVersionKey)) {
        _fileversion = e->floatData();
        testVersion(_fileversion, true);
    }
    // An element without text is an empty text.
    if (const ZQXMLObjectPtr e = root.childWithIdent(ShowKey))
        _show = e->data().value_or(QString());
    if (const ZQXMLObjectPtr e = root.childWithIdent(VenueKey))
        _venue = e->data().value_or(QString());
    if (const ZQXMLObjectPtr e = root.childWithIdent(DesignerKey))
        _designer = e->data().value_or(QString());
}
