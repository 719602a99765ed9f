// A plot of a few instrument types (InstrumentFixture) whose selection manager works in a plan
// view stand-in, set up before each test and let go after it.
#pragma once

#include "../instruments/InstrumentFixture.h"
#include "MeasuringStandIns.h"

#include "canvas/QVSelectionManager.h"

template <class View = PlanViewStandIn> class PlanSelectionFixture : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        QVSelectionManager::registerWithDocuments();
        InstrumentFixture::SetUp();
        view.layer = layer();
        selection().setCurrentView(&view);
    }
    void TearDown() override
    {
        selection().setCurrentView(nullptr);
        InstrumentFixture::TearDown();
    }

    QVSelectionManager &selection() { return *QVSelectionManager::selectionManagerOf(*document); }

    View view;
};
