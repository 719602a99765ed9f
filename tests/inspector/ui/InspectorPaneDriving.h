// Driving the inspector's pane as a user would, for its tests: a control by its outlet name, a
// field typed into and left, a slider dragged and let go, and a selection made as the canvas
// makes it.
#pragma once

#include "document/QVDocumentSelection.h"
#include "platform/RunLoop.h"
#include "shapes/QVShape.h"

#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

template <class T> T *paneControl(const QWidget &pane, const char *name)
{
    T *found = pane.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Types into the field and leaves it.
inline void typeIntoPane(const QWidget &pane, const char *name, const QString &text)
{
    auto *field = paneControl<QLineEdit>(pane, name);
    field->selectAll();
    QTest::keyClicks(field, text);
    Q_EMIT field->editingFinished();
}

// Drags the slider to the value and lets go there; a drag back to where it started sends the
// value once more, as letting go does.
inline void slidePaneControl(const QWidget &pane, const char *name, int value)
{
    auto *slider = paneControl<QSlider>(pane, name);
    if (slider->value() == value) {
        Q_EMIT slider->valueChanged(value);
        return;
    }
    slider->setSliderDown(true);
    slider->setSliderPosition(value);
    slider->setSliderDown(false);
}

// Selects the objects as the canvas would and lets the coalesced change arrive.
inline void selectAsTheCanvas(QVDocumentSelection &selection, const QList<std::shared_ptr<QVShape>> &objects)
{
    selection.resetSelection();
    for (const auto &object : objects)
        selection.setObjectSelection(object, true);
    selection.selectionChange();
    RunLoop::runUntilIdle();
}
