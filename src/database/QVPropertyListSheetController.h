#pragma once

#include "database/QVListSheetController.h"

#include <memory>

class QVPropertyListLibrary;
class ZQPropertiesListItems;

// The property-list sheet: edits key/value pairs and copies pairs from a reference list shown in
// a second table; on OK the pairs come back as key=value texts separated by ";". A key edits its
// lamp and frame lists in it with the shared list as reference.
class QVPropertyListSheetController : public QVListSheetController
{
public:
    explicit QVPropertyListSheetController(QVListSheetOwner *owner = nullptr);
    ~QVPropertyListSheetController() override;

    const std::shared_ptr<ZQPropertiesListItems> &items() const { return m_items; }
    void setItems(std::shared_ptr<ZQPropertiesListItems> items);
    const std::shared_ptr<QVPropertyListLibrary> &library() const { return m_library; }
    void setLibrary(std::shared_ptr<QVPropertyListLibrary> library) { m_library = std::move(library); }

    void setParametersFromString(const QString &string) override;
    // Copies the selected pair of the reference list to the end of the edited pairs.
    void addToDocumentClicked();

    int numberOfRows(QVListSheetTable table) const override;
    std::optional<QString> objectValue(QVListSheetTable table, const QString &column, int row) const override;
    void setObjectValue(QVListSheetTable table, const QString &value, const QString &column,
                        int row) override;

protected:
    int numberOfEntries() const override;
    void appendEmptyEntry() override;
    void removeEntry(int row) override;
    void moveEntry(int from, int to) override;
    // key=value texts, escaped, separated by ";".
    QString listString() const override;

private:
    std::shared_ptr<ZQPropertiesListItems> m_items;
    std::shared_ptr<QVPropertyListLibrary> m_library;
};
