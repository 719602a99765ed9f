// The commands that turn selected objects into objects of another kind: instruments and
// dimension lines into plain drawings, shapes into positions and 3-D shapes and back, outlines
// into segments, the text kinds into one another, and text fields fitted to their text.
#include "canvas/QVSelectionManager.h"

#include "document/QVLayer.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQSystemLog.h"
#include "instruments/QVLight.h"
#include "platform/Strings.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "shapes/QVPathShape.h"
#include "text/QVChannelTextField.h"
#include "text/QVDimensionLine.h"
#include "text/QVTextarea.h"
#include "text/QVTextfield.h"

#include <exception>
#include <typeinfo>

// Runs the conversion on each object inside one undo group and gathers the non-null results in
// input order. An exception is logged and ends the loop: if the second of three objects throws,
// the first one's result is still returned and the third is not tried. The flag is set to true
// when a conversion returns null, but is not set by a throw.
QVShapeList QVSelectionManager::convertEach(const QVShapeList &objects,
                                            const std::function<std::shared_ptr<QVShape>(QVShape &)> &convert,
                                            bool *someMadeNothing)
{
    QVShapeList made;
    UndoGroup group(undoManager());
    try {
        for (const auto &object : objects) {
            // Held here: the conversion takes the object out of its container and the selection.
            const std::shared_ptr<QVShape> keep = object;
            if (std::shared_ptr<QVShape> result = convert(*keep))
                made.append(result);
            else if (someMadeNothing)
                *someMadeNothing = true;
        }
    } catch (const std::exception &e) {
        zqSystemLog(QString::fromUtf8(e.what()));
    }
    return made;
}

void QVSelectionManager::simplifyObjects()
{
    QVShapeList lights;
    QVLayer::addLightsToList(lights, selection(), QString(), false, 1);
    if (lights.isEmpty())
        return;
    // The instruments are converted through convertToSimple and there is no result to collect, so
    // the null return is the normal outcome here. That is why no flag is passed and the returned
    // list is dropped.
    convertEach(
        lights,
        [](QVShape &object) -> std::shared_ptr<QVShape> {
            if (auto *light = dynamic_cast<QVLight *>(&object))
                light->convertToSimple();
            return nullptr;
        },
        nullptr);
    // The selection is not replaced by this command, so the change has to be announced explicitly.
    selectionChange();
}

void QVSelectionManager::simplifyDimensionLines()
{
    QVShapeList lines;
    QVLayer::addObjectsWithClass(QVShapeClass::of<QVDimensionLine>(), selection(), lines);
    if (lines.isEmpty())
        return;
    convertEach(
        lines,
        [](QVShape &object) -> std::shared_ptr<QVShape> {
            // The line hands its own current style back to the conversion. The object returned is
            // not selected here, since the list from convertEach is ignored.
            if (auto *line = dynamic_cast<QVDimensionLine *>(&object))
                return line->convertToLineStyle(line->lineStyle(), false);
            return nullptr;
        },
        nullptr);
    selectionChange();
}

void QVSelectionManager::convertToPositions()
{
    // A copy of the list, because the conversions take objects out of the selection while
    // convertEach is still walking it.
    const QVShapeList objects = selection();
    if (objects.isEmpty())
        return;
    const QVShapeList made =
        convertEach(objects, [](QVShape &object) { return object.convertToPosition(); }, nullptr);
    // Just the results get selected: if three objects are converted and one returns null, two are
    // selected afterwards.
    setSelection(made);
}

void QVSelectionManager::convertTo3dShapes()
{
    const QVShapeList objects = selection();
    if (objects.isEmpty())
        return;
    // Has to start as false, since convertEach can set it to true but does not clear it.
    bool someMadeNothing = false;
    const QVShapeList made =
        convertEach(objects, [](QVShape &object) { return object.convertTo3d(); }, &someMadeNothing);
    // The results are selected before the status is reported, so the warning about objects that
    // gave nothing comes after the selection is up to date.
    setSelection(made);
    if (someMadeNothing)
        ZQStatusReporter::reportStatus(Strings::localized(Convert3dWarningKey), Convert3dWarningLevel);
}

void QVSelectionManager::convertInStackingOrder(const std::function<void(QVShape &)> &convert)
{
    // Taken before the selection is cleared, or there would be nothing left to walk. The shared
    // pointers in it also keep each object alive while its conversion runs, even if that removes
    // it from its container.
    const QVShapeList objects = copyOfSelection();
    deselectAllSendChange(false);
    for (const auto &object : objects)
        convert(*object);
    // The clearing above was told not to send a change, so one notification here covers the whole
    // command.
    selectionChange();
}

void QVSelectionManager::convertPathsToShapes()
{
    convertInStackingOrder([](QVShape &object) { object.convertPathToShapes(); });
}

void QVSelectionManager::convertToTextarea()
{
    convertInStackingOrder([](QVShape &object) {
        // This cast also accepts types derived from QVTextfield, unlike the exact type tests in
        // the commands that produce channel and circuit fields.
        if (auto *field = dynamic_cast<QVTextfield *>(&object))
            field->convertToTextAreaInContainer(object.container());
    });
}

void QVSelectionManager::convertToTextfield()
{
    convertInStackingOrder([](QVShape &object) {
        // Channel fields only: circuit fields and the labels keep what they carry.
        if (typeid(object) == typeid(QVChannelTextField))
            static_cast<QVChannelTextField &>(object).convertToTextfieldInContainer(object.container());
        else if (auto *area = dynamic_cast<QVTextarea *>(&object))
            area->convertToTextfieldInContainer(object.container());
    });
}

void QVSelectionManager::convertToChannelField()
{
    convertInStackingOrder([](QVShape &object) {
        // Comparing typeid matches plain text fields alone; an object of a derived type fails this
        // test and goes on to the text area test. The exact match is also what makes the
        // static_cast valid.
        if (typeid(object) == typeid(QVTextfield))
            static_cast<QVTextfield &>(object).convertToChannelFieldInContainer(object.container());
        else if (auto *area = dynamic_cast<QVTextarea *>(&object))
            area->convertToChannelFieldInContainer(object.container());
    });
}

void QVSelectionManager::convertToCircuitField()
{
    convertInStackingOrder([](QVShape &object) {
        // The same exact test as for channel fields, so a derived field type is not turned into a
        // circuit field here.
        if (typeid(object) == typeid(QVTextfield))
            static_cast<QVTextfield &>(object).convertToCircuitFieldInContainer(object.container());
        else if (auto *area = dynamic_cast<QVTextarea *>(&object))
            area->convertToCircuitFieldInContainer(object.container());
    });
}

void QVSelectionManager::sizeToFit()
{
    // Walks a copy of the list, so the loop does not depend on the selection staying unchanged.
    for (const auto &object : QVShapeList(selection()))
        if (auto *field = dynamic_cast<QVTextfield *>(object.get())) {
            // Repainting comes before the resize so that the area the field covers up to now is
            // included; after a shrink that area would no longer be known from the field.
            field->repaintAll();
            field->sizeToFit();
        }
    selectionChange();
}

void QVSelectionManager::convertToPath()
{
    const QVShapeList objects = copyOfSelection();
    // Passes true, unlike convertInStackingOrder, because no selectionChange follows in this
    // command. The objects were copied beforehand and go to the path conversion together in one
    // call, not one by one.
    deselectAllSendChange(true);
    QVPathShape::convertShapesToPathShape(objects);
}
