// QVKeyBlock: the plot's legend, a group built in one go: every instrument type in use with its
// symbol, name and mark in rows and columns, beside an example instrument titled "Key" whose
// labels name, in words, the fields the selected light shows. Once built it is an ordinary group
// of plain shapes and text fields that follows nothing until the command runs again.
#pragma once

#include "text/QVGeneratedBlock.h"

#include <functional>

class QVDocument;

class QVKeyBlock : public QVGeneratedBlock
{
public:
    static inline const QString ClassName = QStringLiteral("QVKeyBlock");
    // The integer preference of rows per column; 0 (or less) puts every type in one column.
    static inline const QString RowsPreference = QStringLiteral("key_block_rows");
    // Point sizes of the type names and the title.
    static constexpr double NameFontSize = 9;
    static constexpr double TitleFontSize = 18;

    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;

    // The example: a new light of the document's selected type in the container, not added to
    // it. Instruments sit above this layer and register it.
    using ExampleLightMaker = std::function<std::shared_ptr<QVShape>(QVShapeContainer *container)>;
    static void setExampleLightMaker(ExampleLightMaker maker);

    // Builds the block for the document, or none: after the alert when the selection is not one
    // light, silently when no type is in use. Leaves the selected light deselected.
    static std::shared_ptr<QVKeyBlock> keyBlockWithQVDocument(QVDocument &document);

};
