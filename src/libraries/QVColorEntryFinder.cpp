/*
 * Turns a typed text into a colour entry, asking the user only when several entries match. A
 * search that finds one entry or none returns false and its answer can be read from selectedName
 * at once. Several matches open a chooser, and a choice made there reaches the delegate before the
 * search returns true.
 */
#include "libraries/QVColorEntryFinder.h"

#include "foundation/ZQStringUtilities.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"

QVColorEntryFinder::QVColorEntryFinder(QVColorEntryFinderDelegate *delegate, const QVariant &context)
    : m_delegate(delegate), m_context(context)
{
}

std::shared_ptr<QVColorEntryFinder>
QVColorEntryFinder::colorEntryFinderWithDelegate(QVColorEntryFinderDelegate *delegate,
                                                 const QVariant &context)
{
    return std::make_shared<QVColorEntryFinder>(delegate, context);
}

// An empty text leaves the present list as it is; it does not clear it.
void QVColorEntryFinder::setPrefixlistWithString(const QString &prefixes)
{
    if (!prefixes.isEmpty())
        m_prefixList = substringsUsingSeperator(prefixes, QStringLiteral(","));
}

void QVColorEntryFinder::setPrefixListWithDefaults()
{
    setPrefixlistWithString(UserDefaults::standard().stringForKey(SearchPrefixesKey).value_or(QString()));
}

QVColorEntryList QVColorEntryFinder::documentColorEntries()
{
    const auto colors = m_delegate ? m_delegate->colorsForColorEntryFinder(*this) : nullptr;
    return colors ? colors->entries() : QVColorEntryList();
}

bool QVColorEntryFinder::findColorEntryWithString(const QString &s, QObject *modalWindow,
                                                  UndoManager *undoManager)
{
    m_selected.reset();
    // Kept from the start, so that a text that matches nothing is still the answer.
    m_sstr = s;
    if (UserDefaults::standard().boolForKey(DisableSearchKey))
        return false;
    const QVColorEntryList own = documentColorEntries();
    QVColorEntryList results;
    // The preferred list is tried alone first; the search without it follows only when that finds
    // nothing.
    if (m_preferredList)
        results = QVColorLibrary::findEntriesMatchingString(s, m_prefixList, m_preferredList, own);
    if (results.isEmpty())
        results = QVColorLibrary::findEntriesMatchingString(s, m_prefixList, std::nullopt, own);
    if (results.isEmpty())
        return false;

    m_searchResults = results;
    m_undoer = undoManager;
    if (results.size() == 1) {
        m_selected = results.first();
        // False means that no chooser ran, not that nothing was found: the single match is already
        // selected.
        return false;
    }
    // The delegate may let go of this finder when it hears the choice.
    const auto keepAlive = weak_from_this().lock();
    ZQItemChooser chooser(this);
    chooser.awakeFromNib();
    didEndSheet(chooser.runModalForWindow(modalWindow));
    return true;
}

QString QVColorEntryFinder::selectedName() const
{
    return m_selected ? m_selected->name() : m_sstr;
}

void QVColorEntryFinder::setupZQItemChooser(ZQItemChooser &chooser)
{
    chooser.removeAllItems();
    // The results must come first and in order, because didEndSheet uses the chosen row as an
    // index into them.
    for (const auto &result : m_searchResults)
        chooser.addItemWithTitle(result->titleString());
    // Keeping the typed text is always a choice.
    chooser.addSeparatorItem();
    chooser.addItemWithTitle(m_sstr);
    chooser.setMessage(Strings::localized(QStringLiteral("Choose Color:")));
}

void QVColorEntryFinder::didEndSheet(qint64 returnCode)
{
    // A negative code selects nothing and the delegate hears nothing, though the search still
    // returns true.
    if (returnCode < 0)
        return;
    // With three results, codes 0 to 2 pick one; a higher code clears the selection, so
    // selectedName gives the typed text.
    m_selected = returnCode < m_searchResults.size() ? m_searchResults.at(returnCode) : nullptr;
    if (m_delegate)
        m_delegate->resultReturnedFromQVColorEntryFinder(*this);
}
