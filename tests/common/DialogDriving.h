// Driving modal dialogs and their fields from a widgets test as a user would.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QTimer>

#include <functional>

// Acts on the dialog once it is shown modal.
inline void whenShown(std::function<void(QDialog *)> act)
{
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

// Replaces the field's text by typing, then ends editing as leaving the field does.
inline void type(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    // The offscreen platform moves no focus, so nothing else would end the editing.
    Q_EMIT field->editingFinished();
}
