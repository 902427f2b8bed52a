/*
 * Tests the modal message box, the prompter's standard questions, its file-dialog helpers and
 * asking from a worker thread, all without a person at the screen. Each test either shows a
 * MessageBox and drives it with QTest mouse and key events, or runs a blocking call while a
 * ModalAnswerer acts on each modal window that opens. The answers are listed in the order their
 * dialogs are expected to open. Each answer records what it sees and then clicks, accepts, rejects
 * or closes the window so the blocking call can return. The assertions after the call compare what
 * was recorded with the result that came back.
 */
#include "app/widgets/messagebox.h"
#include "app/widgets/widgetprompter.h"
#include "common/modalanswerer.h"
#include "common/testmain.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

// Registers these enum types as QVariant metatypes so they can be columns in the QTest data tables
// below.
Q_DECLARE_METATYPE(Prompter::Icon)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)
Q_DECLARE_METATYPE(QMessageBox::StandardButtons)
Q_DECLARE_METATYPE(QMessageBox::Icon)

namespace {

// Turns a button caption into the text drawn on screen: "&&" is an escaped ampersand and a lone
// "&" only marks the mnemonic. For example, "Save && &close" becomes "Save \x01 &close", then
// "Save \x01 close", then "Save & close".
QString withoutMnemonic(QString caption)
{
    // The placeholder keeps escaped ampersands out of the removal on the next line.
    caption.replace(QLatin1String("&&"), QLatin1String("\x01"));
    caption.remove(u'&');
    caption.replace(u'\x01', u'&');
    return caption;
}

} // namespace

class TestMessageBox : public QObject
{
    Q_OBJECT
private slots:
    void result_data();
    void result();
    void focusAndDefaultButton_data();
    void focusAndDefaultButton();
    void layout_data();
    void layout();
    void icon_data();
    void icon();
    void centredOnParent();
    void askRunsModally();

    void qtFilter_data();
    void qtFilter();
    void defaultSuffix_data();
    void defaultSuffix();
    void questions_data();
    void questions();
    void fileDialogs();
    void workerAsksOnGuiThread();
};

// Each row gives the default button index, the user action and the result the box must report. The
// result is the index of the chosen button, whether it was clicked or taken as the default.
void TestMessageBox::result_data()
{
    QTest::addColumn<int>("defaultIndex");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("expected");

    QTest::newRow("click first") << 1 << "click 0" << 0;
    QTest::newRow("click second") << 0 << "click 1" << 1;
    QTest::newRow("click last") << 0 << "click 2" << 2;
    QTest::newRow("Esc gives default 0") << 0 << "escape" << 0;
    QTest::newRow("Esc gives default 1") << 1 << "escape" << 1;
    QTest::newRow("close gives default 2") << 2 << "close" << 2;
    QTest::newRow("close gives default 1") << 1 << "close" << 1;
    // The focus starts on the last button (see focusAndDefaultButton), so Return presses index 2
    // even though the default is 0.
    QTest::newRow("Enter presses the focused last button") << 0 << "enter" << 2;
    QTest::newRow("Enter without a focused button presses the default")
        << 1 << "enter unfocused" << 1;
}

// A single action must finish the dialog exactly once. The index it finishes with must be both the
// signal's argument and result(), and the box must be hidden afterwards.
void TestMessageBox::result()
{
    QFETCH(int, defaultIndex);
    QFETCH(QString, action);
    QFETCH(int, expected);

    MessageBox box(nullptr, "Open the list", "The list does not exist.", defaultIndex,
                   {"&Restore", "&Open another", "&Cancel"}, Prompter::Icon::Question);
    // The spy records the finished(int) emissions, whose first argument is compared with the
    // expected index.
    QSignalSpy finished(&box, &QDialog::finished);
    box.show();
    // Waits for activation rather than mere exposure, because the key actions are sent to
    // QApplication::focusWidget(), which only exists in the active window.
    QVERIFY(QTest::qWaitForWindowActive(&box));

    if (action.startsWith("click")) {
        // "click 2" takes section 1 of the string, which is "2", and clicks button(2).
        QTest::mouseClick(box.button(action.section(' ', 1).toInt()), Qt::LeftButton);
    } else if (action == "escape") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else if (action == "enter") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else if (action == "enter unfocused") {
        // With no focused button, Return is sent to the box itself and falls to the default
        // button.
        QApplication::focusWidget()->clearFocus();
        QTest::keyClick(&box, Qt::Key_Return);
    } else {
        // The "close" rows close the window, which must finish with the default index, as Escape
        // does.
        box.close();
    }

    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), expected);
    QCOMPARE(box.result(), expected);
    QVERIFY(!box.isVisible());
}

void TestMessageBox::focusAndDefaultButton_data()
{
    QTest::addColumn<int>("defaultIndex");
    QTest::newRow("first") << 0;
    QTest::newRow("second") << 1;
    QTest::newRow("last") << 2;
}

// Whatever the default is, the focus starts on the last button, and only the button at
// defaultIndex is marked as default.
void TestMessageBox::focusAndDefaultButton()
{
    QFETCH(int, defaultIndex);
    MessageBox box(nullptr, "c", "t", defaultIndex, {"&A", "&B", "&C"}, Prompter::Icon::Warning);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QCOMPARE(QApplication::focusWidget(), box.button(2));
    // The focused button takes Enter while it has the focus; without a focused button the
    // default one does.
    box.button(2)->clearFocus();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(box.button(i)->isDefault(), i == defaultIndex);
}

void TestMessageBox::layout_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("textDecidesWidth");
    QTest::addColumn<bool>("textTallerThanIcon");

    QTest::newRow("buttons decide the width")
        << "Go on?" << QStringList{"&First choice", "&Second choice", "&Third choice"} << false
        << false;
    QTest::newRow("text decides the width")
        << "This line of text is certainly much wider than the two short buttons below it."
        << QStringList{"&Yes", "&No"} << true << false;
    QTest::newRow("tall text, one button")
        << "First line\nsecond line\nthird line\nfourth line\nfifth line" << QStringList{"&OK"}
        << true << true;
    QTest::newRow("escaped ampersand") << "?" << QStringList{"Save && &close", "&Keep"} << false
                                       << false;
}

// The box as a user sees it: the whole text beside the icon, every caption whole on its
// button, the buttons in one centred row below the text, nothing outside the window or on top
// of anything else.
void TestMessageBox::layout()
{
    QFETCH(QString, text);
    QFETCH(QStringList, buttons);
    QFETCH(bool, textDecidesWidth);
    QFETCH(bool, textTallerThanIcon);

    // Index 0 is the default here; the layout should not depend on it.
    MessageBox box(nullptr, "Layout", text, 0, buttons, Prompter::Icon::Information);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QRect window = box.rect();
    const QRect icon = box.iconLabel()->geometry();
    const QLabel *label = box.textLabel();
    const QRect textArea = label->geometry();

    QCOMPARE(label->text(), text);
    // The text is expected at 10 points regardless of the application font.
    QCOMPARE(label->font().pointSize(), 10);
    QVERIFY(window.contains(icon));
    QVERIFY(window.contains(textArea));
    QVERIFY(icon.right() < textArea.left());
    QVERIFY(!box.iconLabel()->pixmap().isNull());
    // The icon's label must be at least as large as its pixmap, so the pixmap is never cropped.
    QVERIFY(icon.width() >= box.iconLabel()->pixmap().width());
    QVERIFY(icon.height() >= box.iconLabel()->pixmap().height());
    // Only the five-line row makes the text taller than the icon.
    QCOMPARE(textArea.height() > icon.height(), textTallerThanIcon);
    // The whole text is shown.
    QVERIFY(textArea.width() >= label->sizeHint().width());
    QVERIFY(textArea.height() >= label->sizeHint().height());

    QCOMPARE(box.buttonCount(), buttons.size());
    // Captions are measured with the box's font and without their mnemonic markers, since that is
    // the text the button draws.
    const QFontMetrics metrics(box.font());
    const int below = qMax(icon.bottom(), textArea.bottom());
    QRect row;
    for (int i = 0; i < box.buttonCount(); ++i) {
        const QPushButton *b = box.button(i);
        const QRect r = b->geometry();
        QCOMPARE(b->text(), buttons.at(i));
        QVERIFY2(r.width() >= metrics.horizontalAdvance(withoutMnemonic(buttons.at(i))),
                 qPrintable(buttons.at(i)));
        QVERIFY(r.height() >= metrics.height());
        QVERIFY2(window.contains(r), qPrintable(buttons.at(i)));
        // "below" is the lower edge of the icon or of the text, whichever is lower; every button
        // must start beneath it.
        QVERIFY(r.top() > below);
        // Every button shares the first button's top and height, which keeps them in one even row.
        QCOMPARE(r.top(), box.button(0)->y());
        QCOMPARE(r.height(), box.button(0)->height());
        // Each button starts right of the previous one's right edge, so the buttons keep their
        // order and never overlap.
        if (i > 0)
            QVERIFY(r.left() > box.button(i - 1)->geometry().right());
        // row becomes the bounding rectangle of all the buttons and is used for the centring
        // checks.
        row |= r;
    }
    // Centred, and as wide as the wider of the text and the row of buttons needs.
    const int leftMargin = row.left() - window.left();
    const int rightMargin = window.right() - row.right();
    // One pixel of difference is allowed, because an odd number of spare pixels cannot be split
    // evenly.
    QVERIFY2(qAbs(leftMargin - rightMargin) <= 1,
             qPrintable(QStringLiteral("margins %1 and %2").arg(leftMargin).arg(rightMargin)));
    // This tells the row data apart: a long line must be wider than the row of buttons, and short
    // text must be narrower.
    QCOMPARE(textArea.width() > row.width(), textDecidesWidth);
    const int widest = textDecidesWidth ? textArea.right() : row.right();
    // The space to the right of the widest part may be at most twice the text's left offset, so
    // the window is not much wider than its content needs.
    QVERIFY2(window.right() - widest <= 2 * textArea.left(),
             qPrintable(QStringLiteral("%1 pixels to spare").arg(window.right() - widest)));
}

void TestMessageBox::icon_data()
{
    QTest::addColumn<Prompter::Icon>("icon");
    QTest::addColumn<int>("standard");
    QTest::newRow("warning") << Prompter::Icon::Warning << int(QStyle::SP_MessageBoxWarning);
    QTest::newRow("error") << Prompter::Icon::Error << int(QStyle::SP_MessageBoxCritical);
    QTest::newRow("information") << Prompter::Icon::Information
                                 << int(QStyle::SP_MessageBoxInformation);
    QTest::newRow("question") << Prompter::Icon::Question << int(QStyle::SP_MessageBoxQuestion);
}

// Each Prompter icon must show exactly the style's matching standard message-box icon, compared as
// 32 by 32 images.
void TestMessageBox::icon()
{
    QFETCH(Prompter::Icon, icon);
    QFETCH(int, standard);
    MessageBox box(nullptr, "c", "t", 0, {"&OK"}, icon);
    const QImage expected = QApplication::style()
                                ->standardIcon(QStyle::StandardPixmap(standard))
                                .pixmap(32, 32)
                                .toImage();
    QVERIFY(!expected.isNull());
    QCOMPARE(box.iconLabel()->pixmap().toImage(), expected);
}

// The parent is placed away from the screen origin, so a box left at a default position would fail
// the check. The box's centre must lie within one pixel of the parent's centre on each axis.
void TestMessageBox::centredOnParent()
{
    QWidget parent;
    parent.setGeometry(130, 90, 900, 640);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    MessageBox box(&parent, "c", "A question", 0, {"&Yes", "&No"}, Prompter::Icon::Question);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QPoint offset = box.geometry().center() - parent.geometry().center();
    QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
             qPrintable(QStringLiteral("off by %1, %2").arg(offset.x()).arg(offset.y())));
}

// MessageBox::ask blocks until the box finishes, so the button is clicked from the answerer. ask
// must return the clicked index, 1, and not the default, 0.
void TestMessageBox::askRunsModally()
{
    QString caption;
    ModalAnswerer answerer({[&](QWidget *modal) {
        caption = modal->windowTitle();
        // Any other modal window is closed, so an unexpected dialog cannot block the test; caption
        // and the result then show the mismatch.
        if (auto *box = qobject_cast<MessageBox *>(modal))
            box->button(1)->click();
        else
            modal->close();
    }});
    QCOMPARE(MessageBox::ask(nullptr, "Asking", "Which?", 0, {"&A", "&B", "&C"},
                             Prompter::Icon::Question),
             1);
    QCOMPARE(caption, QString("Asking"));
}

// The filter is written as pipe-separated pairs of name and masks. Each pair becomes "name
// (masks)", semicolons between masks become spaces, and the pairs are joined with ";;". An empty
// filter stays empty.
void TestMessageBox::qtFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one") << "xls|*.xls" << "xls (*.xls)";
    QTest::newRow("two") << "Excel lists|*.xls|All files|*.*"
                         << "Excel lists (*.xls);;All files (*.*)";
    QTest::newRow("several masks") << "Pictures|*.jpg;*.png" << "Pictures (*.jpg *.png)";
    QTest::newRow("empty") << "" << "";
}

void TestMessageBox::qtFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(WidgetPrompter::qtFilter(filter), expected);
}

// Only the first pair's first mask counts: "*.mht;*.htm" gives "mht". "*.*" and a filter with no
// mask give no suffix.
void TestMessageBox::defaultSuffix_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("list") << "xls|*.xls" << "xls";
    QTest::newRow("first mask counts") << "Pages|*.mht;*.htm|All|*.*" << "mht";
    QTest::newRow("any file") << "All|*.*" << "";
    QTest::newRow("no mask") << "xls" << "";
}

void TestMessageBox::defaultSuffix()
{
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(WidgetPrompter::defaultSuffix(filter), expected);
}

// Each row names the prompter call, the icon requested, the icon and buttons the QMessageBox must
// show, its default button, the button to click, and the answer expected as text.
void TestMessageBox::questions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Prompter::Icon>("icon");
    QTest::addColumn<QMessageBox::Icon>("shownIcon");
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    QTest::addColumn<QMessageBox::StandardButton>("defaultButton");
    QTest::addColumn<QMessageBox::StandardButton>("click");
    QTest::addColumn<QString>("answer");

    const QMessageBox::StandardButtons yesNo = QMessageBox::Yes | QMessageBox::No;
    const QMessageBox::StandardButtons yesNoCancel = yesNo | QMessageBox::Cancel;
    const QMessageBox::StandardButtons ari =
        QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    QTest::newRow("yes/no, error, Yes")
        << "yesno" << Prompter::Icon::Error << QMessageBox::Critical << yesNo << QMessageBox::Yes
        << QMessageBox::Yes << "yes";
    QTest::newRow("yes/no, warning, No")
        << "yesno" << Prompter::Icon::Warning << QMessageBox::Warning << yesNo
        << QMessageBox::Yes << QMessageBox::No << "no";
    QTest::newRow("yes/no/cancel, question, Cancel")
        << "yesnocancel" << Prompter::Icon::Question << QMessageBox::Question << yesNoCancel
        << QMessageBox::Yes << QMessageBox::Cancel << "cancel";
    QTest::newRow("yes/no/cancel, information, No")
        << "yesnocancel" << Prompter::Icon::Information << QMessageBox::Information
        << yesNoCancel << QMessageBox::Yes << QMessageBox::No << "no";
    // askAbortRetryIgnore takes no icon, so these rows expect the critical icon whatever the icon
    // column holds.
    QTest::newRow("abort/retry/ignore, Retry")
        << "ari" << Prompter::Icon::Error << QMessageBox::Critical << ari << QMessageBox::Abort
        << QMessageBox::Retry << "retry";
    QTest::newRow("abort/retry/ignore, Ignore")
        << "ari" << Prompter::Icon::Error << QMessageBox::Critical << ari << QMessageBox::Abort
        << QMessageBox::Ignore << "ignore";
    // inform returns nothing, so its expected answer is empty and got keeps its empty value.
    QTest::newRow("inform") << "inform" << Prompter::Icon::Warning << QMessageBox::Warning
                            << QMessageBox::StandardButtons(QMessageBox::Ok) << QMessageBox::Ok
                            << QMessageBox::Ok << "";
}

void TestMessageBox::questions()
{
    QFETCH(QString, kind);
    QFETCH(Prompter::Icon, icon);
    QFETCH(QMessageBox::Icon, shownIcon);
    QFETCH(QMessageBox::StandardButtons, buttons);
    QFETCH(QMessageBox::StandardButton, defaultButton);
    QFETCH(QMessageBox::StandardButton, click);
    QFETCH(QString, answer);

    // The prompter needs a parent widget; it is never shown.
    QWidget parent;
    WidgetPrompter prompter(&parent);
    QMessageBox *seen = nullptr;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons seenButtons;
    QAbstractButton *seenDefault = nullptr, *expectedDefault = nullptr;
    QString seenCaption, seenText;
    ModalAnswerer answerer({[&](QWidget *modal) {
        seen = qobject_cast<QMessageBox *>(modal);
        if (!seen) {
            modal->close();
            return;
        }
        seenIcon = seen->icon();
        seenButtons = seen->standardButtons();
        seenDefault = seen->defaultButton();
        // This is looked up inside the answer because the button objects exist only while the box
        // is open.
        expectedDefault = seen->button(defaultButton);
        seenCaption = seen->windowTitle();
        seenText = seen->text();
        seen->button(click)->click();
    }});

    QString got;
    if (kind == "yesno") {
        got = prompter.askYesNo("Caption", "Text?", icon) ? "yes" : "no";
    } else if (kind == "yesnocancel") {
        const Prompter::Answer a = prompter.askYesNoCancel("Caption", "Text?", icon);
        got = a == Prompter::Answer::Yes ? "yes" : a == Prompter::Answer::No ? "no" : "cancel";
    } else if (kind == "ari") {
        const Prompter::Answer a = prompter.askAbortRetryIgnore("Caption", "Text?");
        got = a == Prompter::Answer::Retry ? "retry" : a == Prompter::Answer::Ignore ? "ignore"
                                                                                     : "abort";
    } else {
        prompter.inform("Caption", "Text?", icon);
    }

    QVERIFY(seen);
    QCOMPARE(seenCaption, QString("Caption"));
    QCOMPARE(seenText, QString("Text?"));
    QCOMPARE(seenIcon, shownIcon);
    QCOMPARE(seenButtons, buttons);
    // A null expectedDefault would let the next comparison pass against a box with no default
    // button.
    QVERIFY(expectedDefault);
    QCOMPARE(seenDefault, expectedDefault);
    QCOMPARE(got, answer);
}

// Four file dialogs open in order: a save that is accepted with a typed name, a save that is
// cancelled, an open that picks an existing file, and a folder choice. The first three check what
// the prompter returns; the records in seen check what each dialog was set up with.
void TestMessageBox::fileDialogs()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString existing = dir.filePath("old.xls");
    // Creates an empty file that the open dialog can select.
    QFile(existing).open(QIODevice::WriteOnly);
    QVERIFY(QDir(dir.path()).mkdir("movies"));
    QWidget parent;
    WidgetPrompter prompter(&parent);

    struct Seen
    {
        QStringList filters;
        QString directory;
        QStringList preselected;
        QString caption;
        QString lookInLabel;
    };
    QList<Seen> seen;
    auto record = [&seen](QFileDialog *d) {
        seen << Seen{d->nameFilters(), d->directory().absolutePath(), d->selectedFiles(),
                     d->windowTitle(), d->labelText(QFileDialog::LookIn)};
    };
    // Returns the dialog as a QFileDialog, or closes any other modal window and returns null, so
    // the answer does nothing further.
    auto fileDialog = [](QWidget *modal) {
        auto *d = qobject_cast<QFileDialog *>(modal);
        if (!d)
            modal->close();
        return d;
    };
    ModalAnswerer answerer({[&](QWidget *modal) {
                                if (QFileDialog *d = fileDialog(modal)) {
                                    record(d);
                                    d->selectFile("new list");
                                    // The cast reaches accept() through QDialog's public
                                    // interface; virtual dispatch still runs the file dialog's own
                                    // accept.
                                    static_cast<QDialog *>(d)->accept();
                                }
                            },
                            [&](QWidget *modal) {
                                if (QFileDialog *d = fileDialog(modal)) {
                                    record(d);
                                    d->reject();
                                }
                            },
                            [&](QWidget *modal) {
                                if (QFileDialog *d = fileDialog(modal)) {
                                    record(d);
                                    d->selectFile(existing);
                                    static_cast<QDialog *>(d)->accept();
                                }
                            },
                            [&](QWidget *modal) {
                                if (QFileDialog *d = fileDialog(modal)) {
                                    record(d);
                                    d->selectFile(dir.filePath("movies"));
                                    static_cast<QDialog *>(d)->accept();
                                }
                            }});

    // Saving: the filter in Qt's form, the name given preselected, the extension added.
    QCOMPARE(prompter.chooseSaveFile(dir.path(), "movies.xls", "xls|*.xls"),
             dir.filePath("new list.xls"));
    // A rejected save dialog yields an empty string.
    QCOMPARE(prompter.chooseSaveFile(dir.path(), "movies.xls", "xls|*.xls"), QString());
    QCOMPARE(prompter.chooseOpenFile(dir.path(), "Excel lists|*.xls|All|*.*"), existing);
    QCOMPARE(prompter.chooseFolder("Choose a folder", "Choose the folder with movies:"),
             dir.filePath("movies"));

    QCOMPARE(seen.size(), 4);
    QCOMPARE(seen.at(0).filters, QStringList{"xls (*.xls)"});
    // The start directory and the preselected name both come from the arguments to chooseSaveFile.
    QCOMPARE(seen.at(0).directory, dir.path());
    QCOMPARE(seen.at(0).preselected, QStringList{dir.filePath("movies.xls")});
    QCOMPARE(seen.at(2).filters, (QStringList{"Excel lists (*.xls)", "All (*.*)"}));
    QCOMPARE(seen.at(2).directory, dir.path());
    QCOMPARE(seen.at(3).caption, QString("Choose a folder"));
    QCOMPARE(seen.at(3).lookInLabel, QString("Choose the folder with movies:"));
}

// The worker calls the prompter twice. Each dialog must be built on the GUI thread, and it must
// open while the worker is still running, blocked in its call. The worker must then receive the
// button that was clicked.
void TestMessageBox::workerAsksOnGuiThread()
{
    QWidget parent;
    WidgetPrompter prompter(&parent);

    struct Seen
    {
        QThread *dialogThread = nullptr;
        bool workerWaiting = false;
        QString caption;
    };
    Seen seenMessage, seenQuestion;
    // These start values differ from what the answers produce, so they only change if the worker's
    // calls really return.
    int index = -1;
    Prompter::Answer answer = Prompter::Answer::Yes;

    std::unique_ptr<QThread> worker(QThread::create([&] {
        index = prompter.showMessage("Worker", "Pick one", 0, {"&A", "&B", "&C"},
                                     Prompter::Icon::Question);
        answer = prompter.askYesNoCancel("Worker question", "Go on?", Prompter::Icon::Question);
    }));

    auto record = [&worker](Seen &seen, QWidget *modal) {
        seen.dialogThread = modal->thread();
        // If the worker is still running while the dialog is shown, it is waiting for the answer.
        seen.workerWaiting = worker->isRunning();
        seen.caption = modal->windowTitle();
    };
    ModalAnswerer answerer({[&](QWidget *modal) {
                                record(seenMessage, modal);
                                if (auto *box = qobject_cast<MessageBox *>(modal))
                                    box->button(2)->click();
                                else
                                    modal->close();
                            },
                            [&](QWidget *modal) {
                                record(seenQuestion, modal);
                                if (auto *box = qobject_cast<QMessageBox *>(modal))
                                    box->button(QMessageBox::No)->click();
                                else
                                    modal->close();
                            }});

    worker->start();
    // The QTRY macro processes events while it waits, which lets the GUI thread show and answer
    // both dialogs.
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 20000);

    QCOMPARE(seenMessage.dialogThread, QApplication::instance()->thread());
    QVERIFY(seenMessage.workerWaiting);
    QCOMPARE(seenMessage.caption, QString("Worker"));
    QCOMPARE(index, 2);
    QCOMPARE(seenQuestion.dialogThread, QApplication::instance()->thread());
    QVERIFY(seenQuestion.workerWaiting);
    QCOMPARE(seenQuestion.caption, QString("Worker question"));
    // The answer starts as Yes, so No here can only come from the clicked button.
    QVERIFY(answer == Prompter::Answer::No);
}

RK_TEST_CLASS(TestMessageBox);
#include "tst_messagebox.moc"
