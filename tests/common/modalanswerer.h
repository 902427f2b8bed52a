#pragma once

#include <QApplication>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the coming modal dialogs in turn, on the user-interface thread, while the test waits
// for something else (exec() of a dialog, or a worker thread asking through a Prompter). Each
// answer gets the active modal widget; an answer that cannot recognise it should close it so
// that the test fails instead of hanging.
class ModalAnswerer : public QObject
{
public:
    using Answer = std::function<void(QWidget *)>;

    explicit ModalAnswerer(QList<Answer> answers) : m_answers(std::move(answers))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || m_answers.isEmpty())
                return;
            const Answer answer = m_answers.takeFirst();
            if (m_answers.isEmpty())
                m_timer.stop();
            answer(modal);
        });
        m_timer.start(0);
    }

    int pending() const { return int(m_answers.size()); }

private:
    QTimer m_timer;
    QList<Answer> m_answers;
};
