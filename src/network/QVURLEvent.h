// An incoming URL as the desktop hands it to the application (a start with a URL or path, or a
// URL passed on by a second start), and the reply the handler could fill.
#pragma once

#include <QString>
#include <QVariantMap>

struct QVURLEvent {
    // The URL's text as given.
    QString directObject;
};

struct QVURLReplyEvent {
    QVariantMap parameters;
};
