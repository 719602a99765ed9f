#pragma once

#include "foundation/ZQItemChooser.h"
#include "libraries/QVColorLibrary.h"

#include <QObject>
#include <QVariant>

#include <memory>

class QVColorEntryFinder;
class UndoManager;

// Who asks a finder: supplies its own colours and hears the choice made in the chooser.
class QVColorEntryFinderDelegate
{
public:
    virtual ~QVColorEntryFinderDelegate() = default;
    // The caller's own colours (a document key's list), searched before the shared library.
    virtual std::shared_ptr<QVColorLibrary> colorsForColorEntryFinder(QVColorEntryFinder &finder) = 0;
    // The user chose in the chooser; read context() and selectedName().
    virtual void resultReturnedFromQVColorEntryFinder(QVColorEntryFinder &finder) = 0;
};

// Runs one search for a typed colour name. One match, or none, answers at once; several open
// a chooser of the matches and the typed text itself. The chooser is modal, so the delegate
// hears the choice before the search answers true.
class QVColorEntryFinder : public ZQItemChooserOwner, public std::enable_shared_from_this<QVColorEntryFinder>
{
public:
    static inline const QString SearchPrefixesKey = QStringLiteral("color_search_prefixes");
    static inline const QString DisableSearchKey = QStringLiteral("disable_color_search");

    QVColorEntryFinder(QVColorEntryFinderDelegate *delegate, const QVariant &context);
    static std::shared_ptr<QVColorEntryFinder>
    colorEntryFinderWithDelegate(QVColorEntryFinderDelegate *delegate, const QVariant &context);

    QVColorEntryFinderDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVColorEntryFinderDelegate *delegate) { m_delegate = delegate; }
    const QVariant &context() const { return m_context; }
    void setContext(const QVariant &context) { m_context = context; }
    const QString &searchString() const { return m_sstr; }
    void setSearchString(const QString &s) { m_sstr = s; }
    UndoManager *undoManager() const { return m_undoer; }
    void setUndoManager(UndoManager *undoManager) { m_undoer = undoManager; }
    const QVColorEntryList &results() const { return m_searchResults; }
    void setResults(const QVColorEntryList &results) { m_searchResults = results; }
    const std::optional<QStringList> &preferredTitleList() const { return m_preferredList; }
    void setPreferredTitleList(const std::optional<QStringList> &titles) { m_preferredList = titles; }
    // None accepts every name; an empty list accepts none.
    const std::optional<QStringList> &prefixList() const { return m_prefixList; }
    void setPrefixList(const std::optional<QStringList> &prefixes) { m_prefixList = prefixes; }
    // Split at commas, untrimmed; an empty text leaves the list as it was.
    void setPrefixlistWithString(const QString &prefixes);
    void setPrefixListWithDefaults();

    QVColorEntryList documentColorEntries();

    // True when the chooser was shown (the delegate has been told of a choice, if any); false
    // when the search finished at once, with selectedEntry() the single match or none.
    bool findColorEntryWithString(const QString &s, QObject *modalWindow, UndoManager *undoManager);
    const QVColorEntryPtr &selectedEntry() const { return m_selected; }
    // The chosen entry's name, else the typed text.
    QString selectedName() const;

    void setupZQItemChooser(ZQItemChooser &chooser) override;
    // code is the chosen item's index, or -1 for Cancel.
    void didEndSheet(qint64 returnCode);

private:
    QVColorEntryFinderDelegate *m_delegate = nullptr;
    QVariant m_context;
    QString m_sstr;
    UndoManager *m_undoer = nullptr;
    QVColorEntryList m_searchResults;
    std::optional<QStringList> m_preferredList;
    std::optional<QStringList> m_prefixList;
    QVColorEntryPtr m_selected;
};
