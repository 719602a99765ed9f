/*
 * Passes next and previous requests from a canvas to its document's user view manager; without a
 * document, or with a null manager, the request is silently dropped.
 */
#include "canvas/QVView.h"
#include "canvas/QVViewInput.h"
#include "document/QVDocument.h"
#include "document/QVUserViewManager.h"

void QVViewServices::selectNextView(QVView &view)
{
    if (QVDocument *document = view.document())
        if (const std::shared_ptr<QVUserViewManager> &views = document->userViewManager())
            views->selectNextView();
}

void QVViewServices::selectPreviousView(QVView &view)
{
    if (QVDocument *document = view.document())
        if (const std::shared_ptr<QVUserViewManager> &views = document->userViewManager())
            views->selectPreviousView();
}
