/*
 * Connects the text shapes to the rest of the program by handing over class registrations and
 * maker functions, so that code elsewhere can create them without naming their classes. The makers
 * for the title and key blocks are set on each call, while everything after the registration check
 * is done once.
 */
#include "text/QVTextShapeClasses.h"

#include "document/QVGeneratedBlocks.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVChannelTextField.h"
#include "text/QVCircuitTextField.h"
#include "text/QVDimensionLine.h"
#include "text/QVDimensionTextField.h"
#include "text/QVDocumentInfoTextField.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"
#include "text/QVKeyBlock.h"
#include "text/QVTextarea.h"
#include "text/QVTextfield.h"
#include "text/QVTitleBlock.h"

void registerTextShapeClasses()
{
    // The document's title and key block commands make them.
    QVGeneratedBlocks::setTitleBlockMaker(
        [](QVDocument &document) -> std::shared_ptr<QVShape> { return QVTitleBlock::titleBlockWithQVDocument(document); });
    // The declared return type converts the block's pointer to a base shape pointer; a null result
    // passes through as null.
    QVGeneratedBlocks::setKeyBlockMaker(
        [](QVDocument &document) -> std::shared_ptr<QVShape> { return QVKeyBlock::keyBlockWithQVDocument(document); });
    // QVTextfield stands as the marker for the whole list: once it is registered, the rest is
    // taken as done. Registering it elsewhere beforehand would skip everything below, the setters
    // at the end included.
    if (QVShapeFactory::isRegistered(QVTextfield::ClassName))
        return;
    QVTextfield::registerArchiveTypes();
    QVShapeFactory::registerShapeClass<QVTextfield>(QVTextfield::ClassName);
    QVShapeFactory::registerShapeClass<QVChannelTextField>(QVChannelTextField::ClassName);
    QVShapeFactory::registerShapeClass<QVCircuitTextField>(QVCircuitTextField::ClassName);
    QVShapeFactory::registerShapeClass<QVDimensionTextField>(QVDimensionTextField::ClassName);
    QVShapeFactory::registerShapeClass<QVDimensionLine>(QVDimensionLine::ClassName);
    QVShapeFactory::registerShapeClass<QVInfoTextField>(QVInfoTextField::ClassName);
    QVShapeFactory::registerShapeClass<QVTextarea>(QVTextarea::ClassName);
    QVShapeFactory::registerShapeClass<QVDocumentInfoTextField>(QVDocumentInfoTextField::ClassName);
    QVShapeFactory::registerShapeClass<QVTitleBlock>(QVTitleBlock::ClassName);
    QVShapeFactory::registerShapeClass<QVKeyBlock>(QVKeyBlock::ClassName);
    StyledText::registerArchiveType();
    // An archived plain shape that carries styled text is a text area.
    QVShape::setArchivedTextSetter([](QVShape &area, const QVariant &text) {
        // A shape of another class is passed over. A variant that cannot be converted to
        // StyledText would arrive as a default-constructed one.
        if (auto *textarea = dynamic_cast<QVTextarea *>(&area))
            textarea->setText(text.value<StyledText>());
    });
    // A label set travels inside its owner, so it is registered apart from the shape classes, with
    // a maker of its own.
    QVShapeFactory::registerCarriedClass(QVInfoTextFields::ClassName,
                                         [] { return std::make_shared<QVInfoTextFields>(); });
    QVLineShape::setDimensionLineMaker([] { return std::make_shared<QVDimensionLine>(); });
}
