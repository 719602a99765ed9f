#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QProgressBar;
class QWidget;
class ZQProcessHUDController;

// The window that shows the panel while its long work runs (a document).
class ZQProcessHUDOwner
{
public:
    virtual ~ZQProcessHUDOwner() = default;
    virtual void setupZQProcessHUD(ZQProcessHUDController *controller) = 0;
};

// A small window with a message and a busy indicator, centred on the main screen, shown while
// long work runs. Main thread only.
class ZQProcessHUDController : public QObject
{
    Q_OBJECT
public:
    explicit ZQProcessHUDController(ZQProcessHUDOwner *owner, QObject *parent = nullptr);
    ~ZQProcessHUDController() override;

    // Tells the owner and centres the window on the main screen.
    void awakeFromNib();
    // The window came on screen: the indicator starts.
    void windowDidExpose();
    void showProgress(bool show);
    void setMessage(const QString &message);
    void close();

    QWidget *window() const { return m_window; }
    QProgressBar *progress() const { return m_progress; }
    QLabel *messageField() const { return m_messagefield; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Messages wrap at this width.
    static constexpr int MessageWidth = 300;

    ZQProcessHUDOwner *m_owner = nullptr;
    QWidget *m_window = nullptr;
    QLabel *m_messagefield = nullptr;
    QProgressBar *m_progress = nullptr;
    // Set once the panel was centred; later messages keep that centre.
    bool m_placed = false;
};
