// The drag state of the current mouse gesture: one for the whole process, shared by every
// canvas and every shape.
#pragma once

#include <QPointF>
#include <QtGlobal>

class QVDragState
{
public:
    QVDragState() = delete;

    // The handle being dragged; 0 while the shape or the selection is moved.
    static qint32 dragState() { return s_state; }
    static void setDragState(qint32 state) { s_state = state; }
    // The last mouse point from which a drag step was measured.
    static QPointF dragAnchor() { return s_anchor; }
    static void setDragAnchor(const QPointF &anchor) { s_anchor = anchor; }
    static bool mouseWasDragged() { return s_dragged; }
    static void setMouseWasDragged(bool dragged) { s_dragged = dragged; }

private:
    static inline qint32 s_state = 0;
    static inline QPointF s_anchor;
    static inline bool s_dragged = false;
};
