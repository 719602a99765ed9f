// Stand-ins for the measuring tests: the plan view the selection manager works in, and the
// ruler block's options sheet with its answers set by the test.
#pragma once

#include "canvas/QVSelectionViewHost.h"
#include "document/QVGeneratedBlocks.h"

#include <QList>
#include <QString>

#include <memory>

class PlanViewStandIn : public QVSelectionViewHost
{
public:
    QVLayer *layer = nullptr;
    bool flipped = false;
    bool section = false;
    QList<std::shared_ptr<QVShape>> selectableObjects() const override { return {}; }
    QVLayer *currentLayer() const override { return layer; }
    bool isFlipped() const override { return flipped; }
    bool isSectionView() const override { return section; }
};

class RulerOptionsStandIn : public QVRulerBlockOptionsController
{
public:
    QString left, right;
    bool isVertical = false, text = true, reverse = false;
    // What the sheet ends with: 1 OK, 0 Cancel.
    int answer = 1;
    void setLeftDistance(const QString &d) override { left = d; }
    void setRightDistance(const QString &d) override { right = d; }
    QString leftDistance() const override { return left; }
    QString rightDistance() const override { return right; }
    bool vertical() const override { return isVertical; }
    bool includeText() const override { return text; }
    bool reverseText() const override { return reverse; }
    int runSheet(QObject *) override { return answer; }
};
