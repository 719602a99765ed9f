// A plot fixture (InstrumentFixture or one of its kin) whose document makes the canvas's
// selection manager, reached through selection().
#pragma once

#include "../instruments/InstrumentFixture.h"

#include "canvas/QVSelectionManager.h"

template <class Base = InstrumentFixture> class SelectionManagerFixture : public Base
{
protected:
    void SetUp() override
    {
        QVSelectionManager::registerWithDocuments();
        Base::SetUp();
    }

    QVSelectionManager &selection() const { return *QVSelectionManager::selectionManagerOf(*this->document); }
};
