#pragma once

#include <QDialog>
#include <QPixmap>

class QPushButton;

// The band of the rating prompt: previews stars under the pointer and shows the chosen rating
// (or "Your rating?") elsewhere. Its coordinates are the prompt's shifted by (5, 1).
class RatingBand : public QWidget
{
    Q_OBJECT
public:
    explicit RatingBand(QWidget *parent = nullptr);

    int chosen() const { return m_chosen; }  // 0: none
    void setChosen(int rating);
    // What the band shows now: a preview under the pointer, else the choice.
    int shownStars() const;
    bool isPreview() const;
    // The pointer position a band x has in the prompt's coordinates.
    static constexpr int OffsetX = 5;
    static constexpr int OffsetY = 1;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int starsAt(const QPoint &p) const;

    int m_chosen = 0;
    int m_hover = 0;  // stars under the pointer, 0 when it is outside the band
    QPixmap m_star;
    QPixmap m_previewStar;
};

// The "Rating" prompt after a movie was watched: the band, "Do not send" and "Send".
class RatingPrompt : public QDialog
{
    Q_OBJECT
public:
    enum class Answer { Cancelled, Keep, Send };

    // chosen: the choice made last during this run ("" or "1".."10").
    explicit RatingPrompt(const QString &chosen, QWidget *parent = nullptr);

    Answer answer() const { return m_answer; }
    // The chosen rating as a cell text ("" when none).
    QString chosenText() const;

    RatingBand *band() const { return m_band; }
    QPushButton *doNotSendButton() const { return m_keep; }
    QPushButton *sendButton() const { return m_send; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    RatingBand *m_band;
    QPushButton *m_keep;
    QPushButton *m_send;
    Answer m_answer = Answer::Cancelled;
};
