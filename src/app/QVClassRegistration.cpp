/*
 * Gives the folders below the app what they need from above: their parts are registered, and two
 * queries and the sharing answers let them reach the app delegate without including its header.
 */
#include "app/QVClassRegistration.h"

#include "app/QVAppDelegate.h"
#include "app/QVDocumentExport.h"
#include "canvas/QVComponentManager.h"
#include "canvas/QVRulerBlock.h"
#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "document/QVReport.h"
#include "imex/QVExchangeImporters.h"
#include "network/QVCloudSignIn.h"
#include "network/QVNetSharingController.h"
#include "network/QVOSCQVDocumentReceiver.h"
#include "network/QVOSCSenderInterface.h"
#include "quicklook/QVModelClasses.h"

void registerApplicationClasses()
{
    registerModelClasses();
    QVSelectionManager::registerWithDocuments();
    QVRulerBlock::registerWithDocuments();
    QVComponentManager::registerWithDocuments();
    QVOSCQVDocumentReceiver::registerWithDocuments();
    QVOSCSenderInterface::registerAsSharedSender();
    // The upload commands enable once the services are there.
    QVBoxAPIInterface::sharedQVBoxAPIInterface();
    QVDropboxAPIInterface::sharedQVDropboxAPIInterface();
    QVDocumentExport::registerWithDocuments();
    QVExchangeImporters::registerWithDocuments();
    // Previews are PDF while the version browser shows.
    QVView::setBrowsingVersionsQuery([] {
        // Looked up at each call, so registration can run before there is a delegate; until then
        // the answer is no.
        const QVAppDelegate *delegate = QVAppDelegate::shared();
        return delegate && delegate->browsingVersions();
    });
    // The interactive report page names the server it came from.
    QVReport::setSharingAddressQuery([] {
        // Empty text when there is no delegate or the delegate has no sharing controller.
        const QVAppDelegate *delegate = QVAppDelegate::shared();
        return delegate ? delegate->netSharingAddress() : QString();
    });
    // Static, so it needs no delegate either.
    QVAppDelegate::registerSharingAnswers();
}
