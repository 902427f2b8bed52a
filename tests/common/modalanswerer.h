#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the coming modal dialogs in turn, on the user-interface thread, while the test waits
// for something else (exec() of a dialog, or a worker thread asking through a Prompter). Each
// answer gets the active modal widget; an answer that cannot recognise it should close it so
// that the test fails instead of hanging.
//
// A user cannot answer a greyed window: a modal window that is disabled is not handed to an
// answer but recorded as a failure and closed. A dialog that stays unanswered (no answer left,
// or an answer that left it open) for longer than the watchdog is recorded and closed too, so a
// forgotten question fails its test within seconds instead of hanging the test executable.
// Tests check failures() (QVERIFY2(a.failures().isEmpty(), ...)) or use verify().
class ModalAnswerer : public QObject
{
public:
    using Answer = std::function<void(QWidget *)>;

    explicit ModalAnswerer(QList<Answer> answers, int watchdogMs = 10000)
        : m_answers(std::move(answers)), m_watchdogMs(watchdogMs)
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::tick);
        m_timer.start(0);
    }

    ~ModalAnswerer() override { s_current = s_current == this ? nullptr : s_current; }

    int pending() const { return int(m_answers.size()); }
    // What went wrong: greyed windows, greyed buttons pressed, dialogs left unanswered.
    const QStringList &failures() const { return m_failures; }
    // The captions of the windows handed to answers, in order.
    const QStringList &answered() const { return m_answered; }
    // All answers given and nothing went wrong.
    bool verify() const { return m_answers.isEmpty() && m_failures.isEmpty(); }
    QString report() const
    {
        return m_failures.join(QStringLiteral("; "))
               + QStringLiteral(" (answered: %1; answers left: %2)")
                     .arg(m_answered.join(QStringLiteral(", ")))
                     .arg(pending());
    }

    // Presses a button as a user would: only when it and its window are enabled. Returns
    // whether it was pressed; a greyed button is recorded by the answerer that runs.
    static bool press(QAbstractButton *button)
    {
        if (!button) {
            fail(QStringLiteral("no such button"));
            return false;
        }
        if (!button->isEnabled() || !button->window()->isEnabled()) {
            fail(QStringLiteral("button \"%1\" of \"%2\" is greyed")
                     .arg(button->text(), button->window()->windowTitle()));
            return false;
        }
        button->click();
        return true;
    }

    // The button of a dialog whose caption is text (mnemonics ignored).
    static QAbstractButton *button(QWidget *dialog, const QString &text)
    {
        const QString wanted = QString(text).remove(u'&');
        for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
            if (b->isVisible() && QString(b->text()).remove(u'&') == wanted)
                return b;
        return nullptr;
    }

    // An answer that presses the button of that caption.
    static Answer pressButton(const QString &text)
    {
        return [text](QWidget *modal) {
            if (!press(button(modal, text)))
                closeDialog(modal);
        };
    }

private:
    static void fail(const QString &why)
    {
        if (s_current)
            s_current->m_failures << why;
    }

    static void closeDialog(QWidget *modal)
    {
        if (auto *d = qobject_cast<QDialog *>(modal))
            d->reject();
        else
            modal->close();
    }

    void tick()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            m_waiting = nullptr;
            return;
        }
        if (modal != m_waiting) {
            m_waiting = modal;
            m_since.start();
        }
        if (!m_answers.isEmpty() && modal->isVisible()) {
            if (!modal->isEnabled()) {
                m_failures << QStringLiteral("window \"%1\" opened greyed").arg(modal->windowTitle());
                m_answers.takeFirst();
                closeDialog(modal);
                return;
            }
            const Answer answer = m_answers.takeFirst();
            m_answered << modal->windowTitle();
            ModalAnswerer *outer = s_current;
            s_current = this;
            answer(modal);
            s_current = outer;
            m_since.start();
            return;
        }
        if (m_since.elapsed() > m_watchdogMs) {
            m_failures << QStringLiteral("window \"%1\" left unanswered").arg(modal->windowTitle());
            closeDialog(modal);
            m_since.start();
        }
    }

    QTimer m_timer;
    QList<Answer> m_answers;
    QStringList m_failures;
    QStringList m_answered;  // captions of the windows handed to answers
    int m_watchdogMs;
    QPointer<QWidget> m_waiting;
    QElapsedTimer m_since;
    static inline ModalAnswerer *s_current = nullptr;
};
