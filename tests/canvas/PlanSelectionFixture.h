// A plot of a few instrument types (InstrumentFixture) whose selection manager works in a plan
// view stand-in, set up before each test and let go after it.
#pragma once

#include "MeasuringStandIns.h"
#include "SelectionManagerFixture.h"

template <class View = PlanViewStandIn> class PlanSelectionFixture : public SelectionManagerFixture<>
{
protected:
    void SetUp() override
    {
        SelectionManagerFixture::SetUp();
        view.layer = layer();
        selection().setCurrentView(&view);
    }
    void TearDown() override
    {
        selection().setCurrentView(nullptr);
        SelectionManagerFixture::TearDown();
    }

    View view;
};
