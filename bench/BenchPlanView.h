// The plan view the selection manager's commands work in, reduced to its current layer.
#pragma once

#include "canvas/QVSelectionViewHost.h"

#include <QList>

#include <memory>

class BenchPlanView : public QVSelectionViewHost
{
public:
    QVLayer *layer = nullptr;
    QList<std::shared_ptr<QVShape>> selectableObjects() const override { return {}; }
    QVLayer *currentLayer() const override { return layer; }
};
