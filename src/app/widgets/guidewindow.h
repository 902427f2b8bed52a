#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTextBrowser;

// The "Guide": five pages of help with "Back", "Next" and "Close guide". On the first run
// "Next" on the last page closes it, and closedOnLastPage() tells the first run to go on.
class GuideWindow : public QDialog
{
    Q_OBJECT
public:
    explicit GuideWindow(bool firstRun, QWidget *parent = nullptr);

    int page() const { return m_page; }
    bool closedOnLastPage() const { return m_closedOnLastPage; }
    QLabel *titleLabel() const { return m_title; }
    QTextBrowser *text() const { return m_text; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *closeButton() const { return m_close; }

protected:
    // Minimising the guide minimises the program with it.
    void changeEvent(QEvent *event) override;

private:
    void showPage(int page);
    void next();

    bool m_firstRun;
    int m_page = 0;
    bool m_closedOnLastPage = false;
    QLabel *m_title = nullptr;
    QTextBrowser *m_text = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_close = nullptr;
};
