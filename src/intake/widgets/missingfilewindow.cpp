/*
 * Builds the "File does not exist" dialog: a plain-text label naming the movie or series and its
 * path, and one button per FileCheck::answerCaptions entry. Pressing a button stores its index as
 * the MissingAnswer and accepts the dialog. ask runs the window modally and returns that answer,
 * which stays at the default LeaveAll when the window closes without a button.
 */
#include "missingfilewindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// kButtonNames[i] names the button whose answer is MissingAnswer(i), so the captions, these names
// and MissingAnswer must share one order, and there can be no more than seven captions.
const char *const kButtonNames[] = {"removeFileButton", "removeMovieButton", "removeAllButton",
                                    "replaceButton",    "leaveFileButton",   "leaveMovieButton",
                                    "leaveAllButton"};

} // namespace

MissingFileWindow::MissingFileWindow(const QString &title, bool series, const QString &path,
                                     QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("File does not exist"));
    setObjectName(QStringLiteral("missingFileWindow"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("missingFileText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont larger = m_text->font();
    // The label's font is 1.25 times its default size, e.g. 9 pt becomes 11.25 pt.
    larger.setPointSizeF(larger.pointSizeF() * 1.25);
    m_text->setFont(larger);
    m_text->setText((series ? QStringLiteral("Series") : QStringLiteral("Movie")) + QStringLiteral(": ")
                    + title + u'\n' + QStringLiteral("File: ") + path);

    auto *row = new QHBoxLayout;
    const QStringList captions = FileCheck::answerCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QPushButton(captions.at(i), this);
        b->setObjectName(QLatin1String(kButtonNames[i]));
        // Enter presses the button that has the focus.
        b->setAutoDefault(true);
        connect(b, &QPushButton::clicked, this, [this, i] {
            // The index converts straight to MissingAnswer, relying on the shared order of the
            // captions and kButtonNames.
            m_answer = MissingAnswer(i);
            accept();
        });
        row->addWidget(b);
        m_buttons << b;
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(16);
    layout->addWidget(m_text);
    layout->addLayout(row);
    // SetFixedSize fixes the window to the layout's size hint, so the window fits the label and
    // buttons and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

MissingAnswer MissingFileWindow::ask(QWidget *parent, const QString &title, bool series, const QString &path)
{
    MissingFileWindow window(title, series, path, parent);
    window.exec();
    // Closed without a button (close box, Esc): the answer stays "Leave all".
    return window.answer();
}

void MissingFileWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the first button after the base show, so Enter presses it; this needs at least
    // one caption.
    m_buttons.first()->setFocus();
}
