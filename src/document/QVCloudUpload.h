// What the document's upload commands ask of the Box and Dropbox interfaces. The network folder
// above this one implements them and the program registers them; until then the upload
// commands are disabled.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QVDocument;

class QVCloudUploadInterface
{
public:
    enum class Service { Box, Dropbox };

    virtual ~QVCloudUploadInterface() = default;

    // With a token already held, calls the document's gotAccessToken at once; otherwise
    // remembers the document, starts the sign-in and calls it on the main thread when the
    // token arrives.
    virtual void authorizeWithCallbackDelegate(QVDocument *delegate) = 0;
    // Forgets the remembered document when it is that one: a closing document must never be
    // called back.
    virtual void removeCallbackIfNecessary(const QVDocument *object) = 0;
    // Uploads on a thread of its own and reports the outcome itself.
    virtual void uploadContent(const QByteArray &content, const QString &fileName) = 0;

    // None until the program registers one.
    static QVCloudUploadInterface *shared(Service service);
    static void setShared(Service service, std::shared_ptr<QVCloudUploadInterface> interface);
};
