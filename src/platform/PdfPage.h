// One PDF page drawn by a callback: 72 units a point, no margins, the exact size asked.
#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

// None, with the reason when asked, when the size is not positive and finite, the writer cannot
// take it or start, or `draw` answers false (it may set the reason).
std::optional<QByteArray> pdfPage(const QSizeF &size, const std::function<bool(QPainter &, QString *)> &draw,
                                  QString *reason = nullptr);
