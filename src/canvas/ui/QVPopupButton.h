// QVPopupButton: a button that pops its menu up on mouse-down, after letting a delegate refresh it.
// Without a menu it ignores clicks altogether.
#pragma once

#include <QPointer>
#include <QPushButton>

#include <memory>

class QMenu;

// Asked to refresh the button's menu just before it pops up.
class QVPopupMenuUpdater
{
public:
    virtual ~QVPopupMenuUpdater() = default;
    virtual void updateQVPopupMenu(QObject *context) = 0;
};

class QVPopupButton : public QPushButton, public QVPopupMenuUpdater
{
    Q_OBJECT
public:
    explicit QVPopupButton(QWidget *parent = nullptr);
    ~QVPopupButton() override;

    // The button owns its menu.
    QMenu *menu() const { return _menu.get(); }
    void setMenu(std::unique_ptr<QMenu> menu);
    // Neither is owned.
    QVPopupMenuUpdater *updateDelegate() const { return _updateDelegate; }
    void setUpdateDelegate(QVPopupMenuUpdater *delegate) { _updateDelegate = delegate; }
    QObject *updateContext() const { return _updateContext; }
    void setUpdateContext(QObject *context) { _updateContext = context; }

    // The button's own answer to the request: nothing.
    void updateQVPopupMenu(QObject *context) override {}

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    std::unique_ptr<QMenu> _menu;
    QVPopupMenuUpdater *_updateDelegate = nullptr;
    QPointer<QObject> _updateContext;
};
