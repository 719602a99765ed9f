// The find panel's controller: the panel's state (texts, field, options, result) and its
// actions, and the search context the layer manager's walk and the searched objects call back.
// Widgets stay in the panel; this part runs headless.
#pragma once

#include "document/QVFindContext.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QVDocument;
class QVShape;

class QVFindController : public QVFindContext
{
public:
    // Operations reported to the walk.
    enum Operation { Find = 0, FindAll = 1, Replace = 2, ReplaceAll = 3 };

    // Boolean preferences mirrored by the four options.
    static inline const QString IgnoreCaseDefault = QStringLiteral("find_ignore_case");
    static inline const QString ContainsDefault = QStringLiteral("find_contains");
    static inline const QString MatchSymbolDefault = QStringLiteral("find_match_symbol");
    static inline const QString SameLayerDefault = QStringLiteral("find_same_layer");

    using DocumentSource = std::function<std::shared_ptr<QVDocument>()>;

    explicit QVFindController(DocumentSource currentDocument);

    std::shared_ptr<QVDocument> currentDocument() const;

    // The panel's texts; none means no text at all, an empty string searches empty values.
    const std::optional<QString> &findString() const { return _findtext; }
    void setFindString(const std::optional<QString> &text) { _findtext = text; }
    const std::optional<QString> &replacementText() const { return _replacetext; }
    void setReplacementText(const std::optional<QString> &text) { _replacetext = text; }
    const QString &resultText() const { return _resulttext; }
    void setResultText(const QString &text);
    // Told whenever the result text changes.
    std::function<void(const QString &)> resultTextChanged;

    // The options; each setter forgets the last found object and stores the preference.
    bool ignoreCase() const { return _ignorecase; }
    bool contains() const { return _contains; }
    bool matchSymbol() const { return _matchsymbol; }
    bool sameLayer() const { return _samelayer; }
    void ignoreCaseChanged(bool on);
    void containsChanged(bool on);
    void matchSymbolChanged(bool on);
    void layerOnlyChanged(bool on);
    void setStatesFromPrefs();

    // The field pop-up's chosen title: an instrument field, else a position field, else all.
    void searchFieldChanged(const QString &title);

    // Panel actions.
    void find() { doFind(Find); }
    void findAgain();
    void findAll() { doFind(FindAll); }
    void replace();
    void replaceAll();
    void doFind(int operation);
    void doFindOperation();

    void setLastFoundObject(QVShape *object);
    bool canFindAgain() const;
    int foundCount() const { return _foundcount; }

    // QVFindContext
    bool shouldSearchOnlyCurrentLayer() const override { return _samelayer; }
    QVShape *lastFoundObject() const override;
    bool shouldFinishWithFoundObject(QVShape *object) override;
    QString searchField() const override { return _searchfield; }
    bool shouldReplaceWhenFound() const override { return _operation == ReplaceAll; }
    QString replaceString() const override { return _replacetext.value_or(QString()); }
    bool stringMatchesFindString(const QString &text, const QString &symbolID) const override;

    // The single-field information protocol of the searchable objects: null when the object
    // holds no value for the key (or is no searchable object).
    static QString infoForKey(QVShape *object, const QString &key);
    static void setInfoForKey(QVShape *object, const QString &value, const QString &key);

private:
    void forgetLastFound() { setLastFoundObject(nullptr); }
    void optionChanged(bool &option, bool on, const QString &preference);

    DocumentSource _currentDocument;
    std::optional<QString> _findtext;
    std::optional<QString> _replacetext;
    QString _resulttext;
    bool _ignorecase = false;
    bool _contains = false;
    bool _matchsymbol = false;
    bool _samelayer = false;
    QString _searchfield = AllFields;
    // Weak both: the panel never keeps an object or a document alive.
    mutable std::weak_ptr<QVShape> _lastfound;
    mutable std::weak_ptr<QVDocument> _lastfoundDocument;
    int _operation = Find;
    int _foundcount = 0;
    bool _canfindagain = false;
};
